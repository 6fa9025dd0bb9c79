# Shared by scripts/session.sh and scripts/soak.sh: a private desktop (Xvfb), a private
# PulseAudio server whose null sink is the default output, a scratch HOME, the application
# started there, and the moves of a person's hand through xdotool. Sourced, not run.
#
# The application writes a map of its controls (see source/app/WindowMap.h) to $VT_MAP; a
# control is found by what a person reads on it: its text, the first words of its tooltip,
# its class, its MIDI target.

e2e_here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
e2e_build="${VT_BUILD_DIR:-$e2e_here/build}"
e2e_config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$e2e_build/CMakeCache.txt" 2>/dev/null)"
VT_APP="${VT_APP:-$e2e_build/source/app/VuroTorvellaApp_artefacts/${e2e_config:-Release}/Standalone/VURO TORVELLA}"
VT_HOLD_CHECK="${VT_HOLD_CHECK:-$e2e_build/tools/vt_hold_check}"
VT_SLOW="${VT_SLOW:-1}"        # timeouts are multiplied by this on a loaded machine
VT_RATE=44100

e2e_now() { date +%s.%N; }
e2e_since() { awk -v a="$1" -v b="$(e2e_now)" 'BEGIN { printf "%.2f", b - a }'; }
e2e_log() { printf '  %s\n' "$*"; }

# What this needs from the machine; prints the first thing missing.
e2e_missing() {
  local t
  for t in Xvfb xdotool pulseaudio pactl parecord import; do
    command -v "$t" >/dev/null 2>&1 || { echo "$t"; return; }
  done
  [ -x "$VT_APP" ] || { echo "the application ($VT_APP)"; return; }
  [ -x "$VT_HOLD_CHECK" ] || { echo "vt_hold_check"; return; }
}

# Makes the scratch HOME and runtime folder, starts Xvfb and PulseAudio there.
e2e_start_desktop() {
  E2E_TMP="$(mktemp -d /tmp/vt-e2e.XXXXXX)"
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME/.config" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset PULSE_SERVER PULSE_SINK
  # A JACK server, when a step starts one, is the session's own: another session on the machine
  # may run its own at the same time.
  export JACK_DEFAULT_SERVER="vt-${E2E_TMP##*.}" JACK_NO_AUDIO_RESERVATION=1
  export VT_MAP="$E2E_TMP/map.txt"

  local fd_file="$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 1600x1300x24 -nolisten tcp 3>"$fd_file" 2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB=$!
  local i
  for i in $(seq 1 $((100 * VT_SLOW))); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  [ -s "$fd_file" ] || { echo "Xvfb did not start"; return 3; }
  export DISPLAY=":$(head -n1 "$fd_file")"

  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --log-target=file:"$E2E_TMP/pulse.log" \
    --load="module-null-sink sink_name=vt_null rate=$VT_RATE" --load="module-native-protocol-unix" 2>/dev/null || true
  for i in $(seq 1 $((50 * VT_SLOW))); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.2
  done
  pactl set-default-sink vt_null >/dev/null 2>&1 || { echo "PulseAudio did not start"; return 1; }
}

e2e_stop_desktop() {
  [ -n "${E2E_APP:-}" ] && kill -0 "$E2E_APP" 2>/dev/null && kill "$E2E_APP" 2>/dev/null
  [ -n "${E2E_REC:-}" ] && kill "$E2E_REC" 2>/dev/null
  pulseaudio -k >/dev/null 2>&1 || true
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  wait 2>/dev/null || true
  [ -n "${E2E_TMP:-}" ] && [ -z "${VT_KEEP:-}" ] && rm -rf "$E2E_TMP"
  return 0
}

# Starts the application; sets E2E_APP (its process) and E2E_START_SECONDS (to a shown window
# whose controls are on the map).
e2e_start_app() {
  rm -f "$VT_MAP"
  local t0; t0="$(e2e_now)"
  VT_WINDOW_MAP="$VT_MAP" "$VT_APP" >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP=$!
  local i
  for i in $(seq 1 $((300 * VT_SLOW))); do
    kill -0 "$E2E_APP" 2>/dev/null || { echo "the application ended at start"; return 1; }
    [ -s "$VT_MAP" ] && grep -q "StandaloneFilterWindow" "$VT_MAP" && e2e_find_any >/dev/null && break
    sleep 0.1
  done
  E2E_START_SECONDS="$(e2e_since "$t0")"
  [ -s "$VT_MAP" ] || { echo "no window within $((30 * VT_SLOW)) s"; return 1; }
}

# Quits as a person would, by the window's close button (the window draws its own title bar),
# and waits for the process to end; fails when it hangs or ends with a signal.
e2e_quit_app() {
  local close; close="$(e2e_lines 'DocumentWindowButton|TitleBarButton' | awk -F'\t' '$6 == "close"' | head -n1 |
    awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }')"
  local i try
  # A hand comes to the button from elsewhere; a click that did not take is given once more.
  for try in 1 2; do
    xdotool mousemove 5 5; sleep 0.3
    [ -n "$close" ] && e2e_click $close
    for i in $(seq 1 $((50 * VT_SLOW))); do
      kill -0 "$E2E_APP" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  if kill -0 "$E2E_APP" 2>/dev/null; then
    kill -TERM "$E2E_APP" 2>/dev/null
    for i in $(seq 1 50); do kill -0 "$E2E_APP" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$E2E_APP" 2>/dev/null && kill -KILL "$E2E_APP"
    wait "$E2E_APP" 2>/dev/null; E2E_APP=""; echo "the close button did not quit it"; return 1
  fi
  wait "$E2E_APP"; local rc=$?
  E2E_APP=""
  [ "$rc" -lt 128 ] || { echo "the application ended with signal $((rc - 128))"; return 1; }
}

e2e_window_id() { xdotool search --pid "$E2E_APP" --name "VURO TORVELLA" 2>/dev/null | head -n1; }

# Map lines whose text, tooltip, class, target or name matches the regular expression (awk).
e2e_lines() { awk -F'\t' -v re="$1" '$2 ~ re || $3 ~ re || $4 ~ re || $5 ~ re || $6 ~ re' "$VT_MAP" 2>/dev/null; }
e2e_find_any() { e2e_lines 'HOLD' | head -n1; }
# The centre "x y" of the first control matching; nothing when none shows.
e2e_centre() { e2e_lines "$1" | head -n1 | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'; }
e2e_rect() { e2e_lines "$1" | head -n1 | awk '{ print $1, $2, $3, $4 }'; }
e2e_is_on() { e2e_lines "$1" | head -n1 | awk -F'\t' '{ exit ($7 == "on") ? 0 : 1 }'; }
# Waits (up to S seconds) until the map has a control matching, or (with !) none.
e2e_wait_for() {
  local re="$1" secs="${2:-5}" i
  for i in $(seq 1 $((secs * 10 * VT_SLOW))); do
    [ -n "$(e2e_lines "$re")" ] && return 0
    sleep 0.1
  done
  return 1
}
# The lines of the open menu's items (text in field 3, "on" in field 7 when ticked).
e2e_menu_items() { e2e_lines '^juce::PopupMenu::HelperClasses::ItemComponent$'; }
# Waits (up to S seconds) until an open menu has an item whose text is TEXT; prints its line.
e2e_wait_item() {
  local i line
  for i in $(seq 1 $((${2:-3} * 10 * VT_SLOW))); do
    line="$(e2e_menu_items | awk -F'\t' -v want="$1" '$3 == want' | head -n1)"
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  return 1
}
e2e_wait_gone() {   # regex, seconds: until no control matches
  local i
  for i in $(seq 1 $((${2:-5} * 10 * VT_SLOW))); do
    [ -z "$(e2e_lines "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}
e2e_wait_state() {   # regex, on|off, seconds
  local re="$1" want="$2" secs="${3:-5}" i
  for i in $(seq 1 $((secs * 10 * VT_SLOW))); do
    if e2e_is_on "$re"; then [ "$want" = on ] && return 0; else [ "$want" = off ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# Moves the pointer there and waits until it is there. xdotool's own --sync waits for a motion
# that never comes when the pointer is there already (15 s under a busy window), hence the look.
e2e_move() {
  local at; at="$(xdotool getmouselocation 2>/dev/null | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }')"
  [ "$at" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}
# The hand rests a moment on a control before it presses, as a person's does: a press that
# arrives with the pointer's first motion over a control may find it not yet entered.
# A press within 400 ms (JUCE's double-click time) and 8 pixels of the one before counts on from
# it: a double-click given soon after another on the melt reads as a triple and a quadruple
# click, each a double-click of its own, and flips HOLD three times. A press there waits out the
# rest of that time since the last one, so that each gesture reads as the person meant it.
e2e_last_press="0 -99 -99"
e2e_apart() {   # x y: waits until a press there starts a gesture of its own
  set -- "$1" "$2" $e2e_last_press
  awk -v x="$1" -v y="$2" -v t="$3" -v px="$4" -v py="$5" -v now="$(e2e_now)" 'BEGIN {
    if ((x - px) ^ 2 + (y - py) ^ 2 >= 64) exit 1
    left = t + 0.45 - now; if (left <= 0) exit 1
    printf "%.3f\n", left }' | { read -r left && sleep "$left"; }
}
e2e_pressed() { e2e_last_press="$(e2e_now) $1 $2"; }
e2e_click() { e2e_move "$1" "$2"; sleep 0.15; e2e_apart "$1" "$2"; xdotool click 1; e2e_pressed "$1" "$2"; }
e2e_double_click() { e2e_move "$1" "$2"; sleep 0.15; e2e_apart "$1" "$2"; xdotool click --repeat 2 --delay 80 1; e2e_pressed "$1" "$2"; }
e2e_drag() {   # x0 y0 x1 y1: pressed, moved in ten steps, let go
  local i
  e2e_move "$1" "$2"; xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$(($1 + ($3 - $1) * i / 10))" "$(($2 + ($4 - $2) * i / 10))"
    sleep 0.03
  done
  xdotool mouseup 1
}
e2e_key() { xdotool key --clearmodifiers "$@"; }

e2e_screenshot() { import -window root "$1" 2>/dev/null; }
# The window alone, cropped from the screen.
e2e_window_shot() {
  local r; r="$(e2e_lines 'StandaloneFilterWindow' | head -n1 | awk '{ printf "%dx%d+%d+%d", $3, $4, $1, $2 }')"
  [ -n "$r" ] || return 1
  import -window root -crop "$r" +repage "$1" 2>/dev/null
}

# Records S seconds of what the null sink plays into FILE (raw float32 stereo).
# On a loaded machine parecord can be stopped before it has connected and written anything;
# an empty recording is taken once more, twice as long.
e2e_record() {
  local secs
  for secs in "$2" $(($2 * 2)); do
    timeout -s INT "$secs" parecord --raw -d vt_null.monitor --format=float32le --rate=$VT_RATE --channels=2 \
      --latency-msec=50 "$1" 2>/dev/null
    [ -s "$1" ] && return 0
  done
  return 1
}

# Kilobytes the application holds (resident) now.
e2e_rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$E2E_APP/status" 2>/dev/null; }
# Its processor time (user + system) in clock ticks; or another process's, given its id. With a
# second word "message", only its message thread's: the thread that started the process, whose id
# is the process's own (/proc/PID/task/PID/stat). The command name in /proc/PID/stat stands in
# brackets and may hold spaces ("VURO TORVELLA"), so the fields are counted after its closing bracket.
e2e_cpu_ticks() {
  local pid="${1-$E2E_APP}" file
  [ -n "$pid" ] || return 0
  file="/proc/$pid/stat"
  [ "${2-}" != message ] || file="/proc/$pid/task/$pid/stat"
  local stat; stat="$(cat "$file" 2>/dev/null)" || return 0
  [ -n "$stat" ] || return 0
  set -- ${stat##*) }   # state is now $1; utime and stime are fields 14 and 15 of the whole line
  echo $(( ${12} + ${13} ))
}
