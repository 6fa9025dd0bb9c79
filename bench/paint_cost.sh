#!/usr/bin/env bash
# Counts with callgrind what the window's painting costs, in instructions, whatever the machine's
# load: a whole paint of THE TORVELLA page's canvas at 2x (its ground kept; just after a skin change;
# just after a page change, its ground made anew), a frame of a wind page at 2x (the winds' picture
# and the layer painting beneath the controls, with the panels' fills and without, as the
# window's ground holds them), and one tick of the open window with its paint (THE TORVELLA's page, silent and
# with a note held, at 85 % and 150 %). The ticks need a desktop: they run on a private Xvfb
# server (tests/support/gui/with-display.sh).
#
#   bench/paint_cost.sh [build/bench]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"   # the editor reads and writes its settings there, not in the user's
mkdir -p "$HOME"

# count LABEL FUNCTION PROGRAM FILTER [SECONDS [RUNNER]]: the instructions of one call of FUNCTION
# (inclusive), averaged over the calls the benchmark made in about SECONDS of its (slowed) time.
# A benchmark that counts its calls itself prints "calls of FUNCTION: N", and that count is the one
# used: callgrind's call counts under a toggled function can disagree with each other.
count() {
  local label="$1" fn="$2" program="$3" filter="$4" secs="${5:-0.05}" runner="${6:-}" out="$work/out"
  $runner valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="$fn*" \
    "$program" --benchmark_filter="$filter" --benchmark_min_time="$secs" > "$work/log" 2>&1
  local total calls
  total="$(awk '/^(summary|totals):/ { print $2; exit }' "$out")"
  calls="$(awk -v fn="$fn" 'index ($0, "calls of " fn ": ") == 1 { print $NF }' "$work/log")"
  [ -n "$calls" ] || calls="$(callgrind_annotate --inclusive=yes --tree=caller "$out" 2>/dev/null |
    awk -v fn="$fn" '/^ *[0-9,]+ .*< / { if (match ($0, /\([0-9]+x\)/)) pending += substr ($0, RSTART + 1, RLENGTH - 3); next }
                     index ($0, "* ") && index ($0, fn "(") { calls += pending; pending = 0; next }
                     { pending = 0 }
                     END { print calls + 0 }')"
  [ "${calls:-0}" -gt 0 ] || { printf '%-44s  no calls counted\n' "$label"; return; }
  awk -v l="$label" -v t="$total" -v c="$calls" 'BEGIN { printf "%-44s %8.2f M instructions (%d calls)\n", l, t / c / 1e6, c }'
}

display="$here/tests/support/gui/with-display.sh"
count "whole canvas at 2x, ground kept" paintCanvas "$bench/bench_torvella_view" '^wholeCanvasFrame/scale:200/vuro:0/tick:0$'
count "whole canvas at 2x, skin change" paintCanvas "$bench/bench_torvella_view" '^wholeCanvasAfterSkinChange/scale:200/opened:1$'
count "whole canvas at 2x, skin change, first ACERO" paintCanvas "$bench/bench_torvella_view" '^wholeCanvasAfterSkinChange/scale:200/opened:0$'
count "whole canvas at 2x, page change, new ground" paintCanvas "$bench/bench_torvella_view" '^wholeCanvasAfterPageChange/scale:200$'
count "wind page at 2x: the winds' picture" paintPicture "$bench/bench_wind_paint" '^frontPicture/2$'
count "wind page at 2x: the layers beneath" paintCards "$bench/bench_wind_paint" '^windCards/scale:2/held:0$'
count "wind page at 2x: the layers, fills in ground" paintCards "$bench/bench_wind_paint" '^windCards/scale:2/held:1$'
count "tick with its paint, silent, 85 %" tickWithItsPaint "$bench/bench_editor_tick" '^editorTick/percent:85/hold:0$' 2 "$display"
count "tick with its paint, note held, 85 %" tickWithItsPaint "$bench/bench_editor_tick" '^editorTick/percent:85/hold:1$' 3 "$display"
count "tick with its paint, note held, 150 %" tickWithItsPaint "$bench/bench_editor_tick" '^editorTick/percent:150/hold:1$' 3 "$display"
