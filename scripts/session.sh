#!/usr/bin/env bash
# A person's session with the real application, end to end: a private Xvfb desktop, a private
# PulseAudio server whose null sink is the sound card, a scratch HOME; xdotool moves the mouse
# and presses keys. Each step prints PASS, FAIL or SKIP (with why) and its time; a step whose
# control is not in this build skips. Exits 1 when a step failed.
#
#   scripts/session.sh            (after scripts/build.sh; VT_BUILD_DIR as there)
#   VT_SHOTS=folder               screenshots go there (default: <build>/e2e)
#   VT_SLOW=3                     every wait three times longer (a loaded machine)
#   VT_KEEP=1                     keep the scratch folder (HOME, logs, recordings)
#   VT_DOCS=docs                  also write the README's pictures there
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"

shots="${VT_SHOTS:-$e2e_build/e2e}"
mkdir -p "$shots"
passed=0 failed=0 skipped=0
why=""

run_step() {   # name function
  local t0 rc; t0="$(e2e_now)"; why=""
  "$2"; rc=$?
  case $rc in
    0) passed=$((passed + 1)); printf 'PASS  %-28s %6ss  %s\n' "$1" "$(e2e_since "$t0")" "$why" ;;
    2) skipped=$((skipped + 1)); printf 'SKIP  %-28s %6ss  %s\n' "$1" "$(e2e_since "$t0")" "$why" ;;
    *) failed=$((failed + 1)); printf 'FAIL  %-28s %6ss  %s\n' "$1" "$(e2e_since "$t0")" "$why" ;;
  esac
}
fail() { why="$*"; return 1; }
skip() { why="$*"; return 2; }

# The editor's size at the default scale: the 1200 x 1124 canvas at 85 %.
default_w=1020 default_h=955

step_window() {
  e2e_start_app || fail "$(e2e_start_app 2>&1)" || return 1
  local editor; editor="$(e2e_rect 'VuroTorvellaEditor$')"
  [ -n "$editor" ] || fail "no editor in the window" || return 1
  set -- $editor
  [ "$3" -eq "$default_w" ] && [ "$4" -eq "$default_h" ] || fail "editor is $3 x $4, not $default_w x $default_h" || return 1
  e2e_wait_for '^HOLD$' 5 || fail "THE TORVELLA page's HOLD is not shown" || return 1
  sleep 1
  e2e_window_shot "$shots/torvella-page.png" || fail "no screenshot" || return 1

  local rss; rss="$(e2e_rss_kb)"
  why="shown after ${E2E_START_SECONDS} s, editor $3 x $4, ${rss} kB resident; $shots/torvella-page.png"
  plain_start "$E2E_START_SECONDS"
  E2E_RSS_START="$rss"
}

# The floor beside it: a bare JUCE window of the editor's size with the same audio device, driven
# as the application drives it, real-time scheduling included (bench/idle_floor.cpp), in the same
# desktop at the same time, its window mostly off the screen to the right so that it covers
# nothing of the application's. What the application spends above the floor is its own; the
# floor is JUCE's, the sound device's and the desktop's.
VT_FLOOR="${VT_FLOOR:-$e2e_build/bench/bench_idle_floor}"
idle_secs=20   # 10 s read a figure at the goal's edge anywhere from 4.9 to 7 % on a shared machine
held_secs=10   # a held note's message thread is read at two sizes

floor=""
start_floor() {
  floor=""
  [ -x "$VT_FLOOR" ] || return 0
  "$VT_FLOOR" --at 1500,0 >>"$E2E_TMP/floor.log" 2>&1 &
  floor=$!
}
stop_floor() {
  [ -n "$floor" ] && { kill "$floor" 2>/dev/null; wait "$floor" 2>/dev/null; }
  floor=""
}

# The clock ticks so far of the application, its message thread, the floor and the floor's
# message thread, on one line; "-" for one that cannot be read.
ticks_now() {
  local who t
  for who in "$E2E_APP" "$E2E_APP message" "$floor" "$floor message"; do
    set -- $who
    t=""; [ -n "${1-}" ] && t="$(e2e_cpu_ticks "$1" ${2-})"
    printf '%s ' "${t:--}"
  done
}
# The same four as shares of one core (%) over SECS seconds from now.
shares_over() {
  local secs="$1" hz a b
  hz="$(getconf CLK_TCK)"
  a="$(ticks_now)"; sleep "$secs"; b="$(ticks_now)"
  awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$secs" 'BEGIN {
    n = split (a, x, " "); split (b, y, " ")
    for (i = 1; i <= n; ++i) printf "%s ", (x[i] == "-" || y[i] == "-") ? "-" : sprintf ("%.1f", 100 * (y[i] - x[i]) / hz / s) }'
}
# Words for the four shares: the application's (whole, or its message thread alone with
# "message") and the floor's beside it.
shares_words() {   # app app-message floor floor-message [message]
  local which="${5-}"
  if [ "$which" = message ]; then
    printf 'the message thread %s %% of one core' "$2"
    [ "$4" = - ] || printf ' (the floor'"'"'s %s %%)' "$4"
  else
    printf '%s %% of one core, its message thread %s %%' "$1" "$2"
    [ "$3" = - ] || printf '; a bare JUCE window with the same audio device beside it: %s %%, its message thread %s %%; the window'"'"'s own share above the floor %s points (goal under 1)' \
      "$3" "$4" "$(awk -v a="$1" -v f="$3" 'BEGIN { printf "%.1f", a - f }')"
    [ "$3" != - ] || printf '; no floor figure (bench_idle_floor did not run)'
  fi
}

step_idle_cpu() {
  local secs=$((idle_secs * VT_SLOW)) page rack
  xdotool mousemove 5 5
  start_floor
  sleep 2
  page="$(shares_over "$secs")"
  rack="$(idle_rack_shares "$secs")"
  stop_floor
  set -- $page
  [ "$1" != - ] && [ "$2" != - ] || fail "the application is gone" || return 1
  # A figure, not a verdict: speed goals are measured, never timed tests on a shared machine.
  why="idle with the window open over ${secs} s: $(shares_words "$@")"
  why="$why; $(idle_rack_words "$page" "$rack")"
}

# DI RAZUR at rest on NORTE's page, beside the same floor: its own share above the floor next to
# THE TORVELLA page's (goal: within 1 point), a figure as above; its picture goes to
# $shots/idle-rack.png. Leaves THE TORVELLA's page shown, NORTE on FRONT.
idle_rack_shares() {   # seconds: prints the four shares, or nothing when DI RAZUR could not be shown
  local chip; chip="$(e2e_centre '^NORTE$')"
  [ -n "$chip" ] || return 0
  e2e_click $chip
  e2e_wait_for '^DI RAZUR$' 3 || return 0
  e2e_click $(e2e_centre '^DI RAZUR$')
  e2e_wait_for 'RackView' 3 || return 0
  xdotool mousemove 5 5
  sleep 2
  shares_over "$1"
  e2e_window_shot "$shots/idle-rack.png"
  local front; front="$(e2e_centre '^FRONT$')"
  [ -z "$front" ] || e2e_click $front
  e2e_click $(e2e_centre '^THE TORVELLA$')
  e2e_wait_for 'TorvellaView' 3
  xdotool mousemove 5 5
}
idle_rack_words() {   # "page shares" "rack shares"
  set -- $1 $2
  if [ $# -lt 8 ]; then printf 'DI RAZUR: not measured (NORTE'"'"'s page or DI RAZUR did not open)'; return; fi
  printf 'DI RAZUR on NORTE'"'"'s page %s %% of one core, its message thread %s %%' "$5" "$6"
  [ "$3" = - ] || [ "$7" = - ] || awk -v a="$1" -v f="$3" -v r="$5" -v g="$7" 'BEGIN {
    page = a - f; rack = r - g
    printf "; the floor beside it %s %%; its own share above the floor %.1f points against THE TORVELLA page'"'"'s %.1f (goal within 1 point: %s)", g, rack, page, (rack - page <= 1.0) ? "met" : "NOT met" }'
}

hold_on() {   # turns HOLD on (or off) by the melt when the page has one, else by the HOLD button
  local melt; melt="$(e2e_rect 'TorvellaView')"
  hold_by="the melt"
  if [ -n "$melt" ]; then
    set -- "$1" $melt   # the melt is the view's top 36 %
    e2e_double_click $(($2 + $4 / 2)) $(($3 + $5 * 18 / 100))
    set -- "$1"
    e2e_wait_state '^HOLD$' "$1" 4 && return 0
  fi
  hold_by="the HOLD button (the melt's double-click did not do it)"
  # Looked at again just before: a late answer to the double-click must not be undone.
  if e2e_is_on '^HOLD$'; then [ "$1" = on ] && return 0; else [ "$1" = off ] && return 0; fi
  e2e_click $(e2e_centre '^HOLD$')
  e2e_wait_state '^HOLD$' "$1" 4
}

step_hold() {
  local rec="$E2E_TMP/hold.f32" ref="$E2E_TMP/reference.f32" quiet="$E2E_TMP/quiet.f32" out
  "$VT_HOLD_CHECK" render "$ref" --seconds 5 --rate $VT_RATE || fail "no headless render" || return 1
  pactl list short sink-inputs | grep -q . || fail "the application has no stream on the null sink" || return 1
  hold_on on || fail "HOLD did not turn on" || return 1
  sleep 1
  e2e_record "$rec" 4 || fail "nothing recorded" || return 1
  out="$("$VT_HOLD_CHECK" compare "$ref" "$rec" --rate $VT_RATE --skip 1 --cents 25 --db 3)" || { why="$(echo "$out" | tr '\n' ';')"; return 1; }
  echo "$out" | sed 's/^/        /'
  e2e_window_shot "$shots/torvella-holding.png"
  [ -z "${VT_DOCS:-}" ] || cp "$shots/torvella-holding.png" "$VT_DOCS/torvella-page.png"
  hold_on off || fail "HOLD did not turn off" || return 1
  sleep 3
  e2e_record "$quiet" 2 || fail "nothing recorded after HOLD off" || return 1
  out="$("$VT_HOLD_CHECK" silent "$quiet" --rate $VT_RATE --skip 0.2 --below -60)" || { why="not silent after HOLD off: $out"; return 1; }
  echo "$out" | sed 's/^/        /'
  why="on and off by $hold_by"
}

# A note held on THE TORVELLA's page: its message thread (mostly the melt's drawing) at the
# default 85 % and at 150 %, beside the floor. Figures, not verdicts, as at idle.
held_size() {   # size: picks it from the view menu; prints the editor's width x height
  view_menu_pick "$1" || return 1
  sleep 1
  set -- $(e2e_rect 'VuroTorvellaEditor$')
  echo "$3 x $4"
}
# At 150 % the window is wider than the desktop and the view menu's key lies past its right edge:
# the window is slid left to bring the key in, and put back where it was once it is smaller.
key_in_sight() {
  local x; x="$(e2e_centre '^skin$' | cut -d' ' -f1)"
  [ -n "$x" ] && [ "$x" -gt 1500 ] && xdotool windowmove --relative "$(e2e_window_id)" $((1400 - x)) 0
  sleep 0.5
}
step_held_cpu() {
  local secs=$((held_secs * VT_SLOW)) at85 at150="- - - -" size="" rc=0 win X Y
  win="$(e2e_window_id)"
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^[XY]=')"
  hold_on on || fail "HOLD did not turn on" || return 1
  xdotool mousemove 5 5
  start_floor
  sleep 2
  at85="$(shares_over "$secs")"
  if size="$(held_size "150 %")"; then
    at150="$(shares_over "$secs")"
  else
    rc=1
  fi
  key_in_sight
  held_size "85 %" >/dev/null || rc=1
  xdotool windowmove "$win" "$X" "$Y"
  sleep 0.5
  stop_floor
  hold_on off || fail "HOLD did not turn off" || return 1
  [ $rc -eq 0 ] || fail "the view menu did not change the size" || return 1
  set -- $at85
  [ "$2" != - ] || fail "the application is gone" || return 1
  why="a note held over ${secs} s: at 85 % $(shares_words $at85 message) (goal under 5 %)"
  why="$why; at 150 % ($size) $(shares_words $at150 message) (goal under 8 %)"
}

# The held sound recorded while busy loops load every core, two to a core. Where the system
# allows real-time scheduling (as root, or with an rtprio limit) the application's sound threads
# must have it, and no silent gap may last over 5 ms unless the machine itself stalled then: a
# control runs beside the recording (vt_hold_check watch), a real-time thread per core above the
# application's priority that wakes every millisecond. On a virtual machine the host takes a
# processor away for up to a hundred milliseconds at a time, and a thread that only sleeps wakes
# that late whatever runs on it; a gap with no such stall beside it is the program's. Where the
# system refuses real-time scheduling, the gaps are a figure.
load_secs=30

# How the threads that carry the sound are scheduled: the device's ("JUCE ALSA") and the sound
# server's client thread ("threaded-ml"), e.g. "JUCE ALSA FF 40, threaded-ml FF 40".
sound_threads() {
  ps -L -o cls=,rtprio=,comm= -p "$E2E_APP" 2>/dev/null |
    awk '$3 == "JUCE" && $4 == "ALSA" || $3 == "threaded-ml" { t = $3 ($4 == "" ? "" : " " $4); printf "%s%s %s %s", sep, t, $1, $2; sep = ", " }'
}
# The control's priority: one above the highest of the application's threads, so that nothing
# the application does can hold the control up.
control_priority() {
  ps -L -o rtprio= -p "$E2E_APP" 2>/dev/null | awk '$1 ~ /^[0-9]+$/ && $1 > most { most = $1 } END { print (most < 98 ? most : 98) + 1 }'
}
busy_loops() {   # seconds: starts the loops; each ends by itself then, should the session die
  local i end
  busy=()
  for i in $(seq 1 $((2 * $(nproc)))); do
    ( end=$((SECONDS + $1)); while [ $SECONDS -lt $end ]; do :; done ) &
    busy+=($!)
  done
}
stop_busy_loops() { kill "${busy[@]}" 2>/dev/null; wait "${busy[@]}" 2>/dev/null; busy=(); }

# Records S seconds of the null sink into FILE through vt_hold_check watch, the control beside
# it, and prints what it found; its status is the watch's. The recorder runs real-time where
# allowed, below the application, so that its pieces arrive on time: their arrival is the
# recording's clock. A recorder stopped before it connected is given once more, twice as long.
record_watched() {   # file seconds priority
  local secs rc recorder=()
  chrt -f 1 true 2>/dev/null && recorder=(chrt -f 20)
  for secs in "$2" $(($2 * 2)); do
    timeout -s INT "$secs" "${recorder[@]}" parecord --raw -d vt_null.monitor --format=float32le --rate=$VT_RATE --channels=2 \
      --latency-msec=10 2>/dev/null |
      "$VT_HOLD_CHECK" watch "$1" --rate $VT_RATE --skip 0.5 --longest 5 --priority "$3"
    rc=${PIPESTATUS[1]}
    [ -s "$1" ] && return $rc
  done
  return 1
}

step_load() {
  local rec="$E2E_TMP/load.f32" holed="$E2E_TMP/holed.f32" threads allowed=no out ok priority
  # The gap finder is shown a gap first: the offline render with 12 ms of silence punched in.
  "$VT_HOLD_CHECK" render "$holed" --seconds 2 --rate $VT_RATE >/dev/null || fail "no headless render" || return 1
  dd if=/dev/zero of="$holed" bs=8 seek=$VT_RATE count=$((VT_RATE * 12 / 1000)) conv=notrunc 2>/dev/null
  ! "$VT_HOLD_CHECK" gaps "$holed" --rate $VT_RATE --skip 0.5 >/dev/null || fail "the gap finder did not see 12 ms of silence" || return 1

  chrt -f 1 true 2>/dev/null && allowed=yes
  threads="$(sound_threads)"
  if [ $allowed = yes ] && ! [[ "$threads" =~ ALSA\ (FF|RR).*threaded-ml\ (FF|RR)|threaded-ml\ (FF|RR).*ALSA\ (FF|RR) ]]; then
    fail "the system allows real-time scheduling, the sound threads run $threads"; return 1
  fi
  priority="$(control_priority)"
  if [ $allowed = yes ]; then
    # And the watch is shown one: the same render, fed at once, has no stall of the machine's beside its gap.
    out="$("$VT_HOLD_CHECK" watch "$E2E_TMP/holed-watched.f32" --rate $VT_RATE --skip 0.5 --priority "$priority" <"$holed")"
    echo "$out" | grep -q 'did not have within [0-9]* ms: 1, the longest 12\.' || fail "the watch did not see 12 ms of silence: $(echo "$out" | tail -n1)" || return 1
  fi
  # The private sound server stands in for the sound card: where the system allows it, its
  # threads run real-time as well, so that what is judged is the application. Its main thread
  # carries every client's sound to the sink; left time-shared, it alone let a gap of 10 to 60 ms
  # through in some runs on a machine loaded to 35 or more.
  [ $allowed = yes ] && chrt -a -f -p 30 "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" >/dev/null
  hold_on on || fail "HOLD did not turn on" || return 1
  sleep 1
  busy_loops $((2 * load_secs + 20))
  sleep 1
  out="$(record_watched "$rec" $load_secs "$priority")"; ok=$?
  stop_busy_loops
  hold_on off
  echo "$out" | sed 's/^/        /'
  [ -s "$rec" ] || fail "nothing recorded" || return 1
  local app control alone
  app="$(echo "$out" | sed -n 's/^the application: //p')"
  control="$(echo "$out" | sed -n 's/^the control (\([^)]*\)): \(.*\); the recording.*/\2 (\1)/p')"
  alone="$(echo "$out" | sed -n 's/^gaps the control did not have/not beside a stall of the control'"'"'s/p')"
  if [ $allowed = yes ]; then
    why="real-time ($threads; the sound server too), $(nproc) cores under $((2 * $(nproc))) busy loops: the application ${app:-?}; the control ${control:-?}; ${alone:-?}"
    [ $ok -eq 0 ] || { why="$why; a gap over 5 ms the machine does not explain"; return 1; }
  else
    why="real-time refused by the system ($threads), so not judged: the application ${app:-?}"
  fi
}

# A JACK server of the session's own with its dummy driver (no sound card): the audio settings
# offer JACK and its device, the application plays through it (its ports stand on the server),
# and goes back to ALSA and the null sink.
jack_ports() { jack_lsp 2>/dev/null; }
wait_jack_port() {   # regex, seconds
  local i
  for i in $(seq 1 $((${2:-5} * 10 * VT_SLOW))); do
    jack_ports | grep -q "$1" && return 0
    sleep 0.1
  done
  return 1
}
combo_with() { e2e_lines '^juce::ComboBox$' | awk -F'\t' -v want="$1" '$3 == want' | head -n1; }
wait_combo() {   # text, seconds: waits for a combo box showing TEXT; prints its centre
  local i line
  for i in $(seq 1 $((${2:-5} * 10 * VT_SLOW))); do
    line="$(combo_with "$1")"
    [ -n "$line" ] && { echo "$line" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'; return 0; }
    sleep 0.1
  done
  return 1
}
pick_from_combo() {   # shown text, item text: opens the combo box showing the first, picks the second
  local at item
  at="$(wait_combo "$1" 5)" || return 1
  e2e_click $at
  item="$(e2e_wait_item "$2" 3)" || { e2e_key Escape; return 1; }
  e2e_click $(echo "$item" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')
  e2e_wait_gone 'MenuWindow' 3
}

step_jack() {
  command -v jackd >/dev/null && command -v jack_lsp >/dev/null || skip "no JACK server here (jackd2)" || return 2
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r $VT_RATE -p 512 >"$E2E_TMP/jackd.log" 2>&1 &
  jack_server=$!
  local rc; step_jack_with_server; rc=$?
  e2e_key Escape; e2e_wait_gone 'Audio/MIDI Settings' 3
  kill "$jack_server" 2>/dev/null; wait "$jack_server" 2>/dev/null
  return $rc
}

step_jack_with_server() {
  wait_jack_port '^system:playback_1$' 10 || fail "the JACK server did not start: $(head -c 300 "$E2E_TMP/jackd.log")" || return 1
  e2e_click $(e2e_centre '^Options$')
  local item; item="$(e2e_wait_item 'Audio/MIDI Settings...' 3)" || { e2e_key Escape; fail "no Audio/MIDI Settings in the Options menu"; return 1; }
  e2e_click $(echo "$item" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')
  wait_combo ALSA 5 >/dev/null || fail "the audio settings offer no device type beside ALSA" || return 1
  pick_from_combo ALSA JACK || fail "the device types offer no JACK" || return 1
  # A server started after the application: its devices are found when the type is chosen, and
  # the output is picked by hand, as a person would.
  if ! wait_combo system 2 >/dev/null; then
    pick_from_combo '<< none >>' system || fail "JACK offers no output \"system\"" || return 1
  fi
  wait_jack_port '^VURO TORVELLA:out_1$' 5 || fail "JACK chosen, no VURO TORVELLA port on the server: $(jack_ports | tr '\n' ' ')" || return 1
  local ports; ports="$(jack_ports | grep -c '^VURO TORVELLA:')"
  local realtime; realtime="$(ps -L -o cls=,rtprio=,comm= -p "$E2E_APP" | awk '$1 == "FF" || $1 == "RR" { $1 = $1; print }' | paste -sd, -)"
  pick_from_combo JACK ALSA || fail "could not go back to ALSA" || return 1
  local i
  for i in $(seq 1 $((50 * VT_SLOW))); do pactl list short sink-inputs | grep -q . && break; sleep 0.1; done
  pactl list short sink-inputs | grep -q . || fail "back on ALSA, no stream on the null sink" || return 1
  why="JACK offered beside ALSA with the server's device \"system\"; the application played through it ($ports ports; real-time threads: ${realtime:-none}); back to ALSA and the null sink"
}

# The text VOICES shows (the control of MIDI target 347).
voices_shown() { awk -F'\t' '$5 == "347" { print $3; exit }' "$VT_MAP" 2>/dev/null; }
# The level a recording measures, in dBFS (vt_hold_check measure).
level_of() { "$VT_HOLD_CHECK" measure "$1" --rate $VT_RATE --skip "${2:-0.5}" | sed -n 's/.*level \(-\{0,1\}[0-9.]*\) dBFS.*/\1/p'; }

# HOLD on, then the next preset, whose VOICES differs: the change lets every voice go, and HOLD
# must start its note again, so that the window still sounds. The sound is put back after.
step_hold_voices() {
  local next before shown rec="$E2E_TMP/hold-voices.f32" level
  next="$(e2e_centre '^The next preset')"
  [ -n "$next" ] || skip "no preset arrows in this build" || return 2
  before="$(preset_shown)"; shown="$(voices_shown)"
  [ -n "$shown" ] || skip "no VOICES control shown" || return 2
  hold_on on || fail "HOLD did not turn on" || return 1
  e2e_click $next
  local after; after="$(wait_shown "!$before" 5)"
  local voices i
  for i in $(seq 1 $((30 * VT_SLOW))); do
    voices="$(voices_shown)"; [ "$voices" != "$shown" ] && break
    sleep 0.1
  done
  [ "$voices" != "$shown" ] || { hold_on off; fail "\"$before\" -> \"$after\" kept VOICES at $shown: no change to test"; return 1; }
  e2e_is_on '^HOLD$' || fail "HOLD went off with the preset" || return 1
  sleep 1.5   # past the release of the voices the change let go
  e2e_record "$rec" 3 || fail "nothing recorded" || return 1
  level="$(level_of "$rec")"
  e2e_click $(e2e_centre '^The previous preset')   # back to the sound it started from
  wait_shown "$before" 5 >/dev/null
  hold_on off
  why="HOLD on, \"$before\" ($shown) -> \"$after\" ($voices): ${level:-no} dBFS"
  awk -v l="${level:--999}" 'BEGIN { exit !(l > -40) }' || fail "$why: silent after the preset step" || return 1
}

# A skin picked from the view menu while the PAD panel is open: the panel is made again in the
# new skin, and the keys still reach the window: Escape closes the panel, ctrl-2 and ctrl-0
# change the page.
step_skin_with_pad() {
  local pad; pad="$(e2e_centre '^WXYZ')"
  [ -n "$pad" ] || skip "no WXYZ button" || return 2
  [ -n "$(e2e_centre '^skin$')" ] || skip "no view menu in this build" || return 2
  e2e_click $pad
  e2e_wait_for 'pad::Panel' 3 || fail "the pad panel did not open" || return 1
  view_menu_pick ROJO || { e2e_key Escape; fail "no ROJO in the view menu"; return 1; }
  e2e_wait_for 'pad::Panel' 3 || fail "the pad panel was not opened again in the new skin" || return 1
  sleep 0.5
  xdotool mousemove 5 5; e2e_key Escape
  e2e_wait_gone 'pad::Panel' 3 || fail "Escape after the skin change left the pad panel open" || return 1
  e2e_key ctrl+2
  e2e_wait_for '^DI RAZUR$' 3 || fail "ctrl-2 after the skin change showed no wind page" || return 1
  e2e_key ctrl+0
  e2e_wait_for 'TorvellaView' 3 || fail "ctrl-0 did not bring THE TORVELLA's page back" || return 1
  why="PAD open, skin ROJO: Escape closed the panel, ctrl-2 showed SUR, ctrl-0 came back"
}

preset_shown() { e2e_lines 'PRESETS' | head -n1 | cut -f3; }
# Waits (up to S seconds) until the preset button shows TEXT, or (with a leading !) anything else;
# prints what it shows then. A loaded machine writes the window map late.
wait_shown() {   # text, seconds
  local i now
  for i in $(seq 1 $((${2:-5} * 10 * VT_SLOW))); do
    now="$(preset_shown)"
    if [ "${1:0:1}" = '!' ]; then [ -n "$now" ] && [ "$now" != "${1:1}" ] && break; else [ "$now" = "$1" ] && break; fi
    sleep 0.1
  done
  echo "$now"
  [ "${1:0:1}" = '!' ] && [ -n "$now" ] && [ "$now" != "${1:1}" ] || [ "$now" = "$1" ]
}
# Waits until the preset button has shown one text for a second; prints it.
settled_shown() {
  local a b i
  a="$(preset_shown)"
  for i in $(seq 1 $((10 * VT_SLOW))); do
    sleep 1; b="$(preset_shown)"
    [ "$a" = "$b" ] && break
    a="$b"
  done
  echo "$b"
}

# Each arrow's click is waited for before the next is given: the window map is written a few
# times a second and, on a busy machine, a second or more after the click, so two quick clicks
# can show as one change and then, that much later, another.
step_presets() {
  local before first after back prev next
  before="$(preset_shown)"
  next="$(e2e_centre '^The next preset')"; prev="$(e2e_centre '^The previous preset')"
  [ -n "$next" ] && [ -n "$prev" ] || skip "no preset arrows in this build" || return 2
  e2e_click $next
  first="$(wait_shown "!$before" 5)" || fail "the next arrow did not step on: the preset button still shows \"$before\"" || return 1
  e2e_click $next
  after="$(wait_shown "!$first" 5)" || fail "the next arrow did not step on from \"$first\"" || return 1
  e2e_click $prev
  back="$(wait_shown "$first" 5)" || fail "the previous arrow did not step back from \"$after\" to \"$first\": the button shows \"$back\"" || return 1
  why="\"$before\" -> \"$first\" -> \"$after\" -> back to \"$back\""
  e2e_click $(e2e_centre 'PRESETS')
  e2e_wait_item "$back" 3 >/dev/null || { e2e_key Escape; fail "$why; the preset menu did not open with \"$back\" in it"; return 1; }
  sleep 0.5
  # The fourth preset item that is neither shown now nor a heading: a name the button did not show.
  local item; item="$(e2e_menu_items | awk -F'\t' -v now="$back" '$3 != "" && $3 != now' | sed -n 4p)"
  [ -n "$item" ] || { e2e_key Escape; fail "$why; no preset in the menu"; return 1; }
  local name; name="$(echo "$item" | cut -f3)"
  local at; at="$(echo "$item" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')"
  e2e_click $at
  local shown; shown="$(wait_shown "$name" 3)"
  # A click the open menu did not take is given once more, as a person would.
  [ "$shown" = "$name" ] || [ -z "$(e2e_wait_item "$name" 1)" ] || { e2e_click $at; shown="$(wait_shown "$name" 5)"; }
  [ "$shown" = "$name" ] || fail "$why; picked \"$name\" from the menu, the button shows \"$shown\"" || return 1
  e2e_wait_gone 'MenuWindow' 3
  why="$why; picked from the menu: \"$name\""
}

pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# Shoots the screen's area CROP into OUT until it is within 20 pixels of REF ("same") or more than
# 20 apart from it ("apart"), for up to S seconds; prints the pixels apart at the last shot.
shoot_until() {   # crop out ref same|apart seconds
  local i n
  for i in $(seq 1 $((${5:-3} * 4 * VT_SLOW))); do
    sleep 0.25
    import -window root -crop "$1" +repage "$2" 2>/dev/null
    n="$(pixels_apart "$3" "$2")"
    if [ "$4" = same ]; then [ "${n:-99999}" -le 20 ] && break; else [ "${n:-0}" -gt 20 ] && break; fi
  done
  echo "${n:-?}"
}

step_knob_undo() {
  local knob; knob="$(e2e_rect '^CUTOFF$')"
  [ -n "$knob" ] || skip "no CUTOFF knob shown" || return 2
  set -- $knob
  local x=$(($1 + $3 / 2)) y=$(($2 + $4 / 2)) shot0="$E2E_TMP/k0.png" shot1="$E2E_TMP/k1.png" shot2="$E2E_TMP/k2.png" shot3="$E2E_TMP/k3.png"
  local crop="${3}x${4}+${1}+${2}"
  # The knob at rest: two shots half a second apart alike.
  local i
  import -window root -crop "$crop" +repage "$shot0"
  for i in 1 2 3 4 5 6; do
    sleep 0.5; import -window root -crop "$crop" +repage "$shot1"
    [ "$(pixels_apart "$shot0" "$shot1")" -le 20 ] 2>/dev/null && break
    cp "$shot1" "$shot0"
  done
  e2e_drag "$x" "$y" "$x" $((y - 60))
  local moved undone redone
  moved="$(shoot_until "$crop" "$shot1" "$shot0" apart 3)"
  [ "${moved%%.*}" -gt 20 ] || fail "the knob did not move ($moved pixels)" || return 1
  sleep 0.5; import -window root -crop "$crop" +repage "$shot1"
  xdotool mousemove "$x" $((y + 80)); e2e_key ctrl+z
  undone="$(shoot_until "$crop" "$shot2" "$shot0" same 3)"
  [ "${undone%%.*}" -le 20 ] || fail "ctrl-Z did not bring it back ($undone pixels differ)" || return 1
  e2e_key ctrl+shift+z
  redone="$(shoot_until "$crop" "$shot3" "$shot1" same 3)"
  [ "${redone%%.*}" -le 20 ] || fail "ctrl-shift-Z did not turn it again ($redone pixels differ)" || return 1
  why="dragged ($moved pixels changed), undone, redone"
  local history; history="$(e2e_centre '^HISTORY$')"
  [ -n "$history" ] || { why="$why; no HISTORY button"; return 0; }
  e2e_click $history
  e2e_wait_for 'HistoryPanel' 3 || { why="$why; HISTORY did not open"; return 1; }
  set -- $(e2e_rect 'HistoryPanel')
  e2e_click $(($1 + $3 / 2)) $(($2 + 60)); sleep 0.5
  e2e_key Escape; sleep 0.5
  why="$why; HISTORY opened, a step clicked"
}

# The panels right of THE TORVELLA's view (OSC, WAVES, FILTER): knobs only, nothing that moves by itself.
knobs_crop() {
  local view win; view="$(e2e_rect 'TorvellaView')"; win="$(e2e_rect 'VuroTorvellaEditor$')"
  set -- $view $win
  echo "$(($5 + $7 - $1 - $3 - 24))x$4+$(($1 + $3 + 12))+$2"
}

step_random() {
  local random; random="$(e2e_centre '^RANDOM')"
  [ -n "$random" ] || skip "no RANDOM button" || return 2
  local before="$E2E_TMP/r0.png" rolled="$E2E_TMP/r1.png" original="$E2E_TMP/r2.png" crop i
  crop="$(knobs_crop)"
  import -window root -crop "$crop" +repage "$before" 2>/dev/null
  e2e_click $random
  e2e_wait_for '^ROLL' 3 || { e2e_key Escape; skip "RANDOM's dock has no ROLL in this build" || return 2; }
  e2e_click $(e2e_centre '^ALL$'); sleep 0.3
  e2e_click $(e2e_centre '^ROLL')
  shoot_until "$crop" "$rolled" "$before" apart 3 >/dev/null
  sleep 0.5; import -window root -crop "$crop" +repage "$rolled" 2>/dev/null
  e2e_wait_for '^ORIGINAL' 3 || { e2e_key Escape; fail "no ORIGINAL after a roll"; return 1; }
  local moved back; moved="$(pixels_apart "$before" "$rolled")"
  e2e_click $(e2e_centre '^ORIGINAL')
  for i in $(seq 1 $((12 * VT_SLOW))); do
    sleep 0.25; import -window root -crop "$crop" +repage "$original" 2>/dev/null
    back="$(pixels_apart "$before" "$original")"
    [ $((2 * ${back:-99999})) -lt "${moved:-0}" ] && break
  done
  e2e_key Escape; sleep 0.5
  [ "${moved:-0}" -gt 200 ] || fail "ROLL moved no knob ($moved pixels)" || return 1
  # ORIGINAL plays the sound from before the roll; the knobs it shows come back, the controls
  # that now sound otherwise carry their small heard marks.
  [ $((2 * ${back:-99999})) -lt "$moved" ] || fail "ORIGINAL did not bring the knobs back ($back of $moved pixels still differ)" || return 1
  why="ROLL of ALL moved the knobs ($moved pixels), ORIGINAL brought them back (heard marks: $back pixels)"
  e2e_click $(e2e_centre '^RESET')
  e2e_wait_for '^CANCEL$' 3 || fail "$why; RESET did not open" || return 1
  e2e_key Escape
  e2e_wait_gone 'RandomDock' 3 || fail "$why; Escape left RESET open" || return 1
  why="$why; RESET opened and closed with Escape"
}

step_pad() {
  local pad; pad="$(e2e_centre '^WXYZ')"
  [ -n "$pad" ] || skip "no WXYZ button" || return 2
  e2e_click $pad; sleep 1
  local dot; dot="$(e2e_rect 'pad::Panel')"
  [ -n "$dot" ] || skip "the pad panel did not open: not on main yet" || return 2
  set -- $dot
  e2e_drag $(($1 + $3 / 2)) $(($2 + $4 / 2)) $(($1 + $3 / 3)) $(($2 + $4 / 3))
  e2e_key Escape
  why="pad panel opened, dot dragged"
}

cables() { e2e_lines 'RackView' | head -n1 | cut -f3 | awk '{ print $1 }'; }
wait_cables() {   # count, seconds: waits until the rack shows that many cables; prints the count then
  local i n
  for i in $(seq 1 $((${2:-3} * 10 * VT_SLOW))); do
    n="$(cables)"; [ "$n" = "$1" ] && break
    sleep 0.1
  done
  echo "$n"
}

# NORTE's page, then its DI RAZUR.
open_norte_rack() {
  local chip; chip="$(e2e_centre '^NORTE$')"
  [ -n "$chip" ] || skip "no wind chips in this build" || return 2
  e2e_click $chip
  e2e_wait_for '^DI RAZUR$' 3 || fail "NORTE's page did not open" || return 1
  e2e_click $(e2e_centre '^DI RAZUR$')
  e2e_wait_for 'RackView' 3 || fail "DI RAZUR did not open" || return 1
  sleep 1
}

step_winds() {
  open_norte_rack || return $?
  e2e_window_shot "$shots/wind-page.png" || fail "no screenshot" || return 1
  [ -z "${VT_DOCS:-}" ] || cp "$shots/wind-page.png" "$VT_DOCS/wind-page.png"

  # A cable from the LFO's first output to the first input of another module that has none yet.
  local before; before="$(cables)"
  local from to; from="$(e2e_lines '^jack$' | awk -F'\t' '$3 ~ /^LFO OUT 0$/' | head -n1)"
  to="$(e2e_lines '^jack$' | awk -F'\t' '$3 ~ /^OSC IN 3$/' | head -n1)"
  [ -n "$from" ] && [ -n "$to" ] || fail "no LFO output or OSC SHAPE input in DI RAZUR" || return 1
  set -- $(echo "$from" | cut -f1) $(echo "$to" | cut -f1)
  e2e_drag $(($1 + 4)) $(($2 + 4)) $(($5 + 4)) $(($6 + 4))
  local after; after="$(wait_cables $((before + 1)) 3)"
  [ "$after" = $((before + 1)) ] || fail "the drag made no cable: $before cables, then $after" || return 1
  xdotool mousemove 5 5; e2e_key ctrl+z
  local undone; undone="$(wait_cables "$before" 3)"
  [ "$undone" = "$before" ] || fail "ctrl-Z left $undone cables, not $before" || return 1
  why="NORTE's page, DI RAZUR, LFO OUT to OSC SHAPE: $before -> $after cables, ctrl-Z -> $undone; $shots/wind-page.png"
  e2e_click $(e2e_centre '^THE TORVELLA$'); sleep 1
}

# This desktop has no window manager: a closing menu or dialog hands the keyboard to the screen,
# and the window must take it back by itself. A pick two levels down in DI RAZUR's cable menu
# (a click on an input, its cable > PULL IT OUT), then ctrl-Z with the pointer off the window; then the audio
# settings opened from Options and closed with Escape, and ctrl-2 shows SUR.
step_keys_after_menus() {
  open_norte_rack || return $?
  local from to; from="$(e2e_lines '^jack$' | awk -F'\t' '$3 ~ /^LFO OUT 0$/' | head -n1 | cut -f1)"
  to="$(e2e_lines '^jack$' | awk -F'\t' '$3 ~ /^OSC IN 3$/' | head -n1 | cut -f1)"
  [ -n "$from" ] && [ -n "$to" ] || fail "no LFO output or OSC SHAPE input in DI RAZUR" || return 1
  local before; before="$(cables)"
  set -- $from $to
  e2e_drag $(($1 + 4)) $(($2 + 4)) $(($5 + 4)) $(($6 + 4))
  local drawn; drawn="$(wait_cables $((before + 1)) 3)"
  [ "$drawn" = $((before + 1)) ] || fail "the drag made no cable: $before cables, then $drawn" || return 1

  e2e_click $(($5 + 4)) $(($6 + 4))   # a click on an input opens its cables' menu
  local title; title="$(e2e_wait_item_like '^FROM LFO' 3)" || { e2e_key Escape; fail "no cable in OSC SHAPE's menu"; return 1; }
  e2e_move $(echo "$title" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'); sleep 0.8
  local pull; pull="$(e2e_wait_item 'PULL IT OUT' 3)" || { e2e_key Escape; fail "the cable's submenu did not open"; return 1; }
  e2e_click $(echo "$pull" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')
  local pulled; pulled="$(wait_cables "$before" 3)"
  [ "$pulled" = "$before" ] || fail "PULL IT OUT left $pulled cables, not $before" || return 1
  e2e_wait_gone 'MenuWindow' 3; sleep 0.5
  xdotool mousemove 5 5; e2e_key ctrl+z
  local back; back="$(wait_cables $((before + 1)) 3)"
  [ "$back" = $((before + 1)) ] || fail "after the submenu pick ctrl-Z did nothing: $back cables, not $((before + 1))" || return 1
  e2e_key ctrl+z; wait_cables "$before" 3 >/dev/null
  why="cable menu > FROM LFO > PULL IT OUT: $drawn -> $pulled cables, ctrl-Z -> $back"

  e2e_click $(e2e_centre '^THE TORVELLA$'); sleep 0.5
  local options; options="$(e2e_centre '^Options$')"
  [ -n "$options" ] || { why="$why; no Options button"; return 0; }
  e2e_click $options
  local item; item="$(e2e_wait_item 'Audio/MIDI Settings...' 3)" || { e2e_key Escape; fail "$why; no Audio/MIDI Settings in the Options menu"; return 1; }
  e2e_click $(echo "$item" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')
  wait_combo ALSA 5 >/dev/null || fail "$why; the audio settings did not open" || return 1
  sleep 0.5; e2e_key Escape
  e2e_wait_gone 'Audio/MIDI Settings' 3 || fail "$why; Escape did not close the audio settings" || return 1
  sleep 0.5; xdotool mousemove 5 5; e2e_key ctrl+2
  e2e_wait_state '^SUR$' on 3 || fail "$why; after the audio settings closed with Escape ctrl-2 did not show SUR" || return 1
  e2e_key ctrl+0; sleep 0.5
  why="$why; audio settings closed with Escape, ctrl-2 showed SUR"
}

# Waits (up to S seconds) until an open menu has an item whose text matches the regular
# expression RE; prints its line.
e2e_wait_item_like() {
  local i line
  for i in $(seq 1 $((${2:-3} * 10 * VT_SLOW))); do
    line="$(e2e_menu_items | awk -F'\t' -v re="$1" '$3 ~ re' | head -n1)"
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  return 1
}

# Opens the view menu (the skin key) and waits for item TEXT; prints that item's line. A click
# that did not open it (one landing as the last menu goes) is given once more, as a person would.
open_view_menu() {
  local try item
  for try in 1 2; do
    e2e_click $(e2e_centre '^skin$')
    item="$(e2e_wait_item "$1" 3)" && { echo "$item"; return 0; }
    e2e_key Escape; e2e_wait_gone 'MenuWindow' 3; sleep 0.5
  done
  return 1
}

# Picks item TEXT from the view menu and waits for the menu to go.
view_menu_pick() {
  local item; item="$(open_view_menu "$1")" || return 1
  e2e_click $(echo "$item" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')
  e2e_wait_gone 'MenuWindow' 3
}
view_menu_ticked() {   # the ticked items of the view menu, one a line
  # Its sizes come last: once one is on the map, the whole menu is.
  open_view_menu "$KEPT_SIZE" >/dev/null || return 1
  e2e_menu_items | awk -F'\t' '$7 == "on" { print $3 }'
  e2e_key Escape; e2e_wait_gone 'MenuWindow' 3
}

KEPT_SKIN=NOCHE KEPT_SIZE="100 %" kept_w=1200 kept_h=1124
step_skins() {
  [ -n "$(e2e_centre '^skin$')" ] || skip "no view menu in this build" || return 2
  local skin shots_made=""
  for skin in ROJO VURO ACERO "$KEPT_SKIN"; do
    view_menu_pick "$skin" || fail "no $skin in the view menu" || return 1
    sleep 1
    e2e_window_shot "$shots/skin-${skin,,}.png" || fail "no screenshot of $skin" || return 1
    shots_made="$shots_made ${skin,,}"
  done
  view_menu_pick "$KEPT_SIZE" || fail "no size $KEPT_SIZE in the view menu" || return 1
  sleep 1
  set -- $(e2e_rect 'VuroTorvellaEditor$')
  [ "$3" -eq "$kept_w" ] && [ "$4" -eq "$kept_h" ] || fail "at $KEPT_SIZE the editor is $3 x $4, not $kept_w x $kept_h" || return 1
  local ticked; ticked="$(view_menu_ticked | tr '\n' ' ')"
  [[ "$ticked" == *"$KEPT_SKIN"*"$KEPT_SIZE"* ]] || fail "the view menu ticks \"$ticked\"" || return 1
  why="a screenshot per skin ($shots_made) in $shots; $KEPT_SKIN at $KEPT_SIZE: $3 x $4"
}

step_restart() {
  local sound; sound="$(e2e_lines 'PRESETS' | head -n1 | cut -f3)"
  local ticked_before; ticked_before="$(view_menu_ticked | tr '\n' ' ')"
  e2e_quit_app || fail "first quit: $(e2e_quit_app 2>&1)" || return 1
  local half; half="$(find "$HOME" -name '*.part' -o -name '*.tmp' -o -name '*~' | head -n3)"
  [ -z "$half" ] || fail "half-written files in HOME: $half" || return 1
  e2e_start_app || fail "did not start again" || return 1
  e2e_wait_for 'PRESETS' 5
  plain_start "$E2E_START_SECONDS"
  set -- $(e2e_rect 'VuroTorvellaEditor$')
  why="started again in ${E2E_START_SECONDS} s"
  if [ -n "$ticked_before" ]; then
    [ "$3" -eq "$kept_w" ] && [ "$4" -eq "$kept_h" ] || fail "size not kept: $3 x $4" || return 1
    local ticked; ticked="$(view_menu_ticked | tr '\n' ' ')"
    [ "$ticked" = "$ticked_before" ] || fail "the view menu ticked \"$ticked_before\" before, \"$ticked\" after" || return 1
    why="$why, skin and size kept ($ticked: $3 x $4)"
  else
    [ "$3" -eq "$default_w" ] || fail "size not kept: $3 x $4" || return 1
    why="$why, size kept"
  fi
  local shown; shown="$(e2e_lines 'PRESETS' | head -n1 | cut -f3)"
  [ "$shown" = "$sound" ] || fail "the sound did not come back: \"$shown\", not \"$sound\"" || return 1
  why="$why, the sound came back (\"$shown\")"
}

# The sound of the moment as the last quit stored it: its line of the settings file, and its name
# as the preset display shows it. The start-up cases below each start on a crafted file that
# carries this sound beside what they try.
sound_line="" sound_name=""
settings_path() { echo "$XDG_CONFIG_HOME/VURO TORVELLA.settings"; }
keep_sound() {
  sound_name="$(e2e_lines 'PRESETS' | head -n1 | cut -f3)"
  e2e_quit_app || fail "quit before: $(e2e_quit_app 2>&1)" || return 1
  sound_line="$(grep 'name="filterState"' "$(settings_path)")"
  [ -n "$sound_line" ] || fail "the quit stored no sound" || return 1
}
# A settings file of the values given (lines of <VALUE .../>), the kept sound among them.
crafted_settings() {   # file value-lines...
  local file="$1"; shift
  { printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
    printf '%s\n' "$@" "$sound_line"
    printf '</PROPERTIES>\n'; } >"$file"
}
# The control for the start-up times: the slowest start on sound settings this session made
# (the first start, and the restart on the devices and sound it stored). A loaded machine
# slows every start alike; a value that freezes the program costs tens of seconds more.
plain_start_seconds=0
plain_start() {   # seconds
  plain_start_seconds="$(awk -v a="$plain_start_seconds" -v b="$1" 'BEGIN { print (b > a) ? b : a }')"
}
# Starts on that file: the window must open within 2 s, or, on a machine where the plain starts
# take longer, within a second of the slowest of them.
start_on_settings() {   # crafted-file
  local settings; settings="$(settings_path)"
  rm -f "$settings".refused*
  cp "$1" "$settings"
  e2e_start_app || fail "the window did not open: $(e2e_start_app 2>&1)" || return 1
  awk -v s="$E2E_START_SECONDS" -v slow="$VT_SLOW" -v plain="$plain_start_seconds" \
    'BEGIN { limit = 2 * slow; if (plain + 1 > limit) limit = plain + 1; exit !(s <= limit) }' ||
    fail "the window took ${E2E_START_SECONDS} s to open (plain starts: ${plain_start_seconds} s)" || return 1
  e2e_wait_for 'PRESETS' 5 || fail "no editor in the window" || return 1
}
# The settings file started on was set aside whole, byte for byte.
set_aside_whole() {   # started-file
  local settings; settings="$(settings_path)"
  [ -f "$settings.refused" ] || fail "the file was not set aside" || return 1
  cmp -s "$1" "$settings.refused" || fail "what was set aside is not the file as it was"
}
sound_is_kept() {   # the display shows the kept sound
  local i shown
  for i in $(seq 1 $((30 * VT_SLOW))); do
    shown="$(e2e_lines 'PRESETS' | head -n1 | cut -f3)"
    [ "$shown" = "$sound_name" ] && return 0
    sleep 0.1
  done
  fail "the sound did not come back: \"$shown\", not \"$sound_name\""
}

# A stored sound whose size before the dot is -1 aborted every start (JUCE's base64 reader asked
# for 16 exabytes): now that sound is set aside with its file and the window opens.
step_sound_size() {
  keep_sound || return 1
  local kept="$E2E_TMP/sound-size.settings"
  { printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
    printf '  <VALUE name="filterState" val="-1.AAAA"/>\n  <VALUE name="windowX" val="40"/>\n</PROPERTIES>\n'; } >"$kept"
  start_on_settings "$kept" || return 1
  set_aside_whole "$kept" || return 1
  why="opened in ${E2E_START_SECONDS} s; the file is kept whole as VURO TORVELLA.settings.refused"
}

# Two million digits in each channel mask of the stored devices froze every start (JUCE reads
# them in the square of their count): now the devices alone are dropped, the sound stays.
step_devices_dropped() {
  e2e_quit_app || fail "quit before: $(e2e_quit_app 2>&1)" || return 1
  local kept="$E2E_TMP/devices-mask.settings"
  local ones; ones="$(head -c 2000000 /dev/zero | tr '\0' '1')"
  crafted_settings "$kept" "  <VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioDeviceInChans=&quot;$ones&quot; audioDeviceOutChans=&quot;$ones&quot;/&gt;\"/>"
  start_on_settings "$kept" || return 1
  sound_is_kept || return 1
  set_aside_whole "$kept" || return 1
  why="opened in ${E2E_START_SECONDS} s with the sound (\"$sound_name\"); the devices alone dropped, the file kept aside"
}

# A device whose name is not UTF-8 ("Se\xF1orita out", Latin-1), stored as the program writes it:
# at quit JUCE's writer turned the byte into a reference the next start refused, and the sound
# went with the file. Now the program's writing is stored, and the second start has it all.
step_device_name_bytes() {
  e2e_quit_app || fail "quit before: $(e2e_quit_app 2>&1)" || return 1
  local kept="$E2E_TMP/device-name.settings" settings; settings="$(settings_path)"
  # The byte 0xF1 is U+EFF1 in the set-up's text; the settings file writes each byte of that
  # character as a character of its own again (U+EFEE U+EFBF U+EFB1).
  local name; name="$(printf 'Se\xee\xbf\xae\xee\xbe\xbf\xee\xbe\xb1orita out')"
  crafted_settings "$kept" "  <VALUE name=\"audioSetup\" val=\"&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt; &lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioOutputDeviceName=&quot;$name&quot; audioInputDeviceName=&quot;&quot; audioDeviceRate=&quot;44100.0&quot;/&gt;\"/>"
  start_on_settings "$kept" || return 1
  [ ! -e "$settings.refused" ] || fail "the program's own writing was refused" || return 1
  sound_is_kept || return 1
  local first="$E2E_START_SECONDS"
  e2e_quit_app || fail "quit: $(e2e_quit_app 2>&1)" || return 1
  grep -qF "$name" "$settings" || fail "the device's name did not keep its bytes: $(grep -a audioSetup "$settings" | head -c 300)" || return 1
  e2e_start_app || fail "did not start again: $(e2e_start_app 2>&1)" || return 1
  [ ! -e "$settings.refused" ] || fail "the second start set the file aside" || return 1
  e2e_wait_for 'PRESETS' 5 || fail "no editor in the window" || return 1
  sound_is_kept || return 1
  why="opened in $first s, then ${E2E_START_SECONDS} s; the name kept its bytes and the sound (\"$sound_name\") both starts"
}

# A window settings file whose stored devices hold the escaped text "<A><?p?>x</A>" once kept
# the window from ever opening: now the file goes aside, whole, and the window opens afresh.
step_settings_aside() {
  e2e_quit_app || fail "quit before: $(e2e_quit_app 2>&1)" || return 1
  local settings="$XDG_CONFIG_HOME/VURO TORVELLA.settings" kept="$E2E_TMP/crafted.settings"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="audioSetup" val="&lt;A&gt;&lt;?p?&gt;x&lt;/A&gt;"/>\n</PROPERTIES>\n' >"$kept"
  rm -f "$settings".refused*
  cp "$kept" "$settings"
  e2e_start_app || fail "the window did not open: $(e2e_start_app 2>&1)" || return 1
  e2e_wait_for 'PRESETS' 5 || fail "no editor in the window" || return 1
  [ -f "$settings.refused" ] || fail "the file was not set aside" || return 1
  cmp -s "$kept" "$settings.refused" || fail "what was set aside is not the file as it was" || return 1
  ! grep -q '&lt;A&gt;' "$settings" 2>/dev/null || fail "the refused devices are still in the settings file" || return 1
  e2e_window_shot "$shots/settings-aside.png"
  why="opened in ${E2E_START_SECONDS} s; the file is kept whole as VURO TORVELLA.settings.refused; $shots/settings-aside.png"
}

step_quit() {
  e2e_quit_app || fail "$(e2e_quit_app 2>&1)" || return 1
  local half; half="$(find "$HOME" -name '*.part' -o -name '*.tmp' | head -n3)"
  [ -z "$half" ] || fail "half-written files in HOME: $half" || return 1
  ! grep -qi 'segmentation\|assert\|abort\|terminate called' "$E2E_TMP/app.log" || fail "see app.log: $(head -c 300 "$E2E_TMP/app.log")" || return 1
  why="quit cleanly, HOME whole"
}

# A screen smaller than the largest size: on a 1600 x 1000 desktop of its own (with a window
# manager where one is installed), with settings of its own, 175 % from the view menu leaves the
# window, the skin key and the close button on the screen, and the next start opens a window
# that fits. Runs once the session's own window has quit.
small_w=1600 small_h=1000
on_small_screen() {   # "x y w h": wholly on the small screen
  set -- $1
  [ $# -eq 4 ] && [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le $small_w ] && [ $(($2 + $4)) -le $small_h ]
}
small_screen_steps() {
  e2e_start_app || fail "did not start on the small screen: $(e2e_start_app 2>&1)" || return 1
  e2e_wait_for 'PRESETS' 5 || fail "no editor on the small screen" || return 1
  view_menu_pick "175 %" || fail "no 175 % in the view menu" || return 1
  sleep 1
  local window skin close editor
  window="$(e2e_rect 'StandaloneFilterWindow')" skin="$(e2e_rect '^skin$')" editor="$(e2e_rect 'VuroTorvellaEditor$')"
  close="$(e2e_lines 'DocumentWindowButton|TitleBarButton' | awk -F'\t' '$6 == "close"' | head -n1 | awk '{ print $1, $2, $3, $4 }')"
  on_small_screen "$window" || fail "at 175 % the window is at $window, past the ${small_w} x ${small_h} screen" || return 1
  on_small_screen "$skin" || fail "at 175 % the skin key is at \"$skin\", off the screen" || return 1
  on_small_screen "$close" || fail "at 175 % the close button is at \"$close\", off the screen" || return 1
  e2e_quit_app || fail "the close button did not quit: $(e2e_quit_app 2>&1)" || return 1
  e2e_start_app || fail "did not start again on the small screen" || return 1
  e2e_wait_for 'PRESETS' 5
  local again; again="$(e2e_rect 'StandaloneFilterWindow')"
  on_small_screen "$again" || fail "started again at $again, past the screen" || return 1
  set -- $editor; local size="$3 x $4"
  set -- $(e2e_rect 'VuroTorvellaEditor$')
  [ "$3 x $4" = "$size" ] || fail "started again with the editor at $3 x $4, not $size" || return 1
  e2e_quit_app || fail "quit on the small screen: $(e2e_quit_app 2>&1)" || return 1
  why="175 % on ${small_w} x ${small_h}${small_wm:+ under $small_wm}: the editor is $size, the window at $window; started again at $again"
}
step_small_screen() {
  local fd_file="$E2E_TMP/small-display" xvfb wm="" i rc
  local display="$DISPLAY" config="$XDG_CONFIG_HOME"
  Xvfb -displayfd 3 -screen 0 ${small_w}x${small_h}x24 -nolisten tcp 3>"$fd_file" 2>"$E2E_TMP/xvfb-small.log" &
  xvfb=$!
  for i in $(seq 1 $((100 * VT_SLOW))); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  [ -s "$fd_file" ] || { kill "$xvfb" 2>/dev/null; skip "a second Xvfb did not start"; return 2; }
  export DISPLAY=":$(head -n1 "$fd_file")" XDG_CONFIG_HOME="$E2E_TMP/small-config"
  mkdir -p "$XDG_CONFIG_HOME"
  small_wm=""
  for small_wm in openbox xfwm4 icewm fluxbox twm ""; do
    [ -n "$small_wm" ] && command -v "$small_wm" >/dev/null 2>&1 && break
  done
  if [ -n "$small_wm" ]; then "$small_wm" >"$E2E_TMP/wm.log" 2>&1 & wm=$!; sleep 1; fi
  small_screen_steps; rc=$?
  [ -n "${E2E_APP:-}" ] && kill -0 "$E2E_APP" 2>/dev/null && { kill "$E2E_APP"; wait "$E2E_APP" 2>/dev/null; E2E_APP=""; }
  [ -n "$wm" ] && { kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; }
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  export DISPLAY="$display" XDG_CONFIG_HOME="$config"
  return $rc
}

main() {
  local missing; missing="$(e2e_missing)"
  if [ -n "$missing" ]; then echo "SKIP  session: $missing is missing"; exit 0; fi
  local msg started rc; msg="$(mktemp)"
  e2e_start_desktop >"$msg"; rc=$?
  started="$(cat "$msg")"; rm -f "$msg"
  if [ $rc -eq 3 ]; then echo "SKIP  session: $started (no display server here)"; e2e_stop_desktop; exit 0; fi
  [ $rc -eq 0 ] || { echo "FAIL  session: $started"; e2e_stop_desktop; exit 1; }
  trap e2e_stop_desktop EXIT
  echo "session on display $DISPLAY, PulseAudio null sink vt_null, HOME $HOME"
  local t0; t0="$(e2e_now)"
  run_step "window opens" step_window
  if [ -n "${E2E_APP:-}" ]; then
    run_step "idle CPU" step_idle_cpu
    run_step "HOLD plays and stops" step_hold
    run_step "CPU with a note held" step_held_cpu
    run_step "no drop-out under load" step_load
    run_step "HOLD across a VOICES change" step_hold_voices
    run_step "preset arrows and menu" step_presets
    run_step "knob, undo, redo, HISTORY" step_knob_undo
    run_step "RANDOM, ORIGINAL, RESET" step_random
    run_step "pad panel" step_pad
    run_step "wind page, DI RAZUR, cable" step_winds
    run_step "keys after submenu, dialog" step_keys_after_menus
    run_step "skin with the PAD panel open" step_skin_with_pad
    run_step "skins and size" step_skins
    run_step "JACK in the audio settings" step_jack
    run_step "quit and start again" step_restart
    run_step "a sound sized -1 set aside" step_sound_size
    run_step "device masks dropped alone" step_devices_dropped
    run_step "a device name not UTF-8" step_device_name_bytes
    run_step "settings set aside" step_settings_aside
    run_step "quit" step_quit
    run_step "175 % on a smaller screen" step_small_screen
  fi
  echo "session steps: $passed PASS, $failed FAIL, $skipped SKIP in $(e2e_since "$t0") s"
  [ "$failed" -eq 0 ]
}
[ "${BASH_SOURCE[0]}" != "$0" ] || main "$@"
