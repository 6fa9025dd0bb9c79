#!/usr/bin/env bash
# Counts with callgrind what the whole processor costs at silence (bench_processor_idle) and
# prints the instructions per host sample of each case: the sound the processor starts with,
# and the four winds with TAPS, ECHO and SPACE on. With --split, also the share of the
# functions under processBlock that cost the most (inclusive).
#
#   bench/processor_idle.sh [build/bench/bench_processor_idle] [--split]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/bench/bench_processor_idle}"
split="${2:-}"
samples=$(( 2 * 44100 / 512 * 512 ))   # host samples of one measured render
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for case in 0 1; do
  valgrind --tool=callgrind --callgrind-out-file="$work/out$case" --collect-atstart=no \
    --toggle-collect='*renderSilence*' "$bench" --benchmark_filter="^processorIdle/$case\$" \
    --benchmark_min_time=0 > /dev/null 2>&1
  label=$([ "$case" = 0 ] && echo "start sound          " || echo "4 winds, TAPS/ECHO/SPACE")
  awk -v n="$samples" -v l="$label" '/^(summary|totals):/ { printf "%s  %8.1f per host sample\n", l, $2 / n; exit }' \
    "$work/out$case"
  if [ "$split" = --split ]; then
    callgrind_annotate --inclusive=yes --threshold=99.5 "$work/out$case" 2>/dev/null \
      | awk -v n="$samples" '$1 ~ /^[0-9,]+$/ && NF >= 2 { c = $1; gsub (",", "", c); $1 = ""; if (c / n >= 1.0)
          if (++shown <= 40) printf "    %8.1f %s\n", c / n, substr ($0, 1, 150) }'
  fi
done
