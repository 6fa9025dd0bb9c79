#!/usr/bin/env bash
# A soak of the real application: random clicks, drags, wheel turns and keys inside its window
# for a bounded time, from a seed (the same seed makes the same hand), on the private desktop
# and sound server of scripts/session.sh. Throughout, the window must answer within a second
# and what it plays must be finite; at the end it must quit cleanly and its resident memory
# must have grown by less than the bound. Exits 1 on any of these.
#
#   scripts/soak.sh [SECONDS] [SEED]     default 600 s, seed 42
#   VT_SOAK_GROWTH_MB=64                 the memory bound
#   VT_SLOW, VT_KEEP as for scripts/session.sh
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"

seconds="${1:-600}"
seed="${2:-42}"
growth_mb="${VT_SOAK_GROWTH_MB:-64}"
answer_within="$(awk -v s="$VT_SLOW" 'BEGIN { print 1 * s }')"

missing="$(e2e_missing)"
[ -z "$missing" ] || { echo "soak: $missing is missing"; exit 1; }
e2e_start_desktop || { echo "soak: the desktop did not start"; exit 1; }
trap e2e_stop_desktop EXIT
e2e_start_app || { echo "soak: the application did not start"; exit 1; }
echo "soak: ${seconds} s, seed ${seed}, display $DISPLAY; started in ${E2E_START_SECONDS} s"
sleep 3
rss0="$(e2e_rss_kb)"
set -- $(e2e_rect 'VuroTorvellaEditor$')
ex=$1 ey=$2 ew=$3 eh=$4

# What the null sink plays, checked in back-to-back stretches of 10 s.
audio_log="$E2E_TMP/audio.log"
(
  n=0
  while :; do
    f="$E2E_TMP/soak-$n.f32"
    e2e_record "$f" 10 || true
    [ -s "$f" ] && "$VT_HOLD_CHECK" measure "$f" --rate $VT_RATE --skip 0 >>"$audio_log"
    rm -f "$f"; n=$((n + 1))
  done
) &
E2E_REC=$!

# The seeded hand: bash's RANDOM gives the same sequence for the same seed.
RANDOM=$seed
rx() { echo $((ex + 4 + RANDOM % (ew - 8))); }
ry() { echo $((ey + 4 + RANDOM % (eh - 8))); }
keys=(Escape Left Right Up Down space Return Tab ctrl+z ctrl+shift+z a s d f g h j k 1 2 3 Page_Up Page_Down)
actions=0 worst_answer=0 failures=""
t_end=$(( $(date +%s) + seconds ))
while [ "$(date +%s)" -lt "$t_end" ]; do
  case $((RANDOM % 10)) in
    0|1|2|3) xdotool mousemove "$(rx)" "$(ry)" click 1 ;;
    4) xdotool mousemove "$(rx)" "$(ry)" click --repeat 2 --delay 60 1 ;;
    5|6) x=$(rx); y=$(ry); e2e_drag "$x" "$y" $((x + RANDOM % 121 - 60)) $((y + RANDOM % 121 - 60)) ;;
    7) xdotool mousemove "$(rx)" "$(ry)" click --repeat $((1 + RANDOM % 4)) $((4 + RANDOM % 2)) ;;
    8) xdotool mousemove "$(rx)" "$(ry)"; e2e_key "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
    9) xdotool mousemove "$(rx)" "$(ry)" click 3; sleep 0.2; e2e_key Escape ;;
  esac
  actions=$((actions + 1))
  kill -0 "$E2E_APP" 2>/dev/null || { failures="the application ended (crash) after $actions actions"; break; }
  age="$(awk -v now="$(date +%s.%N)" -v t="$(date -r "$VT_MAP" +%s.%N)" 'BEGIN { printf "%.2f", now - t }')"
  awk -v a="$age" -v w="$worst_answer" 'BEGIN { exit (a > w) ? 0 : 1 }' && worst_answer=$age
  if awk -v a="$age" -v lim="$answer_within" 'BEGIN { exit (a > lim + 0.3) ? 0 : 1 }'; then
    sleep 2   # a slow moment on a loaded machine is not yet a hang: look again
    age="$(awk -v now="$(date +%s.%N)" -v t="$(date -r "$VT_MAP" +%s.%N)" 'BEGIN { printf "%.2f", now - t }')"
    awk -v a="$age" -v lim="$answer_within" 'BEGIN { exit (a > lim + 0.3) ? 0 : 1 }' &&
      { failures="the window did not answer for ${age} s after $actions actions"; break; }
  fi
  sleep 0.05
done
# Leave no menu or dialog open before quitting.
e2e_key Escape; e2e_key Escape; sleep 1
rss1="$(e2e_rss_kb)"
kill "$E2E_REC" 2>/dev/null; wait "$E2E_REC" 2>/dev/null; E2E_REC=""
stretches="$(wc -l < "$audio_log" 2>/dev/null || echo 0)"
not_finite="$(grep -c 'NOT FINITE' "$audio_log" 2>/dev/null || true)"
loudest="$(awk '{ for (i = 1; i <= NF; ++i) if ($i == "level") print $(i + 1) }' "$audio_log" 2>/dev/null | sort -g | tail -n1)"

[ -n "$failures" ] || e2e_quit_app >/dev/null || failures="the application did not quit cleanly"
growth_kb=$(( ${rss1:-0} - ${rss0:-0} ))
echo "soak: $actions actions; slowest answer ${worst_answer} s; memory ${rss0} kB -> ${rss1} kB (growth $((growth_kb / 1024)) MB, bound ${growth_mb} MB)"
echo "soak: audio ${stretches} stretches of 10 s checked, ${not_finite:-0} not finite, loudest ${loudest:-?} dBFS"
[ "${not_finite:-0}" -eq 0 ] || failures="${failures:+$failures; }audio not finite"
[ "$growth_kb" -lt $((growth_mb * 1024)) ] || failures="${failures:+$failures; }memory grew beyond the bound"
if [ -n "$failures" ]; then echo "soak: FAIL: $failures"; exit 1; fi
echo "soak: PASS"
