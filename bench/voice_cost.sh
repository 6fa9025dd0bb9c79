#!/usr/bin/env bash
# Counts with callgrind what sounding voices cost in each engine (bench_voice_cost) and prints
# the instructions per host sample: idle, then for each number of voices the whole render and
# what each voice adds to idle (the difference shared out), and per voice by the difference
# between the two largest counts, which leaves out what any number of voices costs once.
#
#   main      THE TORVELLA's voices: 1, 2, 3, 8 and 32 keys
#   one wind  the winds' voices, one wind on: 1, 2, 3 and 8 keys
#   4 winds   the winds' voices, four winds on: 2 and 8 keys, 8 and 32 voices
#
#   bench/voice_cost.sh [build/bench/bench_voice_cost]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/callgrind.sh"
bench="${1:-$here/build/bench/bench_voice_cost}"
samples=$(( 2 * 48000 / 64 * 64 ))   # host samples of one measured render

count() {   # case, function collected -> instructions per host sample
  vt_count "$vt_work/out" "$bench" "^$1\$" "$2"
  vt_per_sample "$vt_work/out" "$samples"
}

row() {   # label, case, function, voices per key, keys...
  local label=$1 name=$2 fn=$3 per=$4
  shift 4
  local idle line="" last=0 lastVoices=0 before=0 beforeVoices=0
  idle=$(count "$name/0" "$fn")
  for keys in "$@"; do
    local at voices=$(( keys * per ))
    at=$(count "$name/$keys" "$fn")
    line+=$(awk -v v="$voices" -v a="$at" -v i="$idle" 'BEGIN { printf "  %2d: %7.1f (%5.1f each)", v, a, (a - i) / v }')
    before=$last beforeVoices=$lastVoices last=$at lastVoices=$voices
  done
  awk -v l="$label" -v i="$idle" -v s="$line" -v a="$before" -v av="$beforeVoices" -v b="$last" -v bv="$lastVoices" 'BEGIN {
    printf "%-8s idle %6.1f%s   per voice %5.1f\n", l, i, s, (b - a) / (bv - av) }'
}

row main mainVoices '*renderMain*' 1 1 2 3 8 32
row "one wind" oneWindVoices '*renderWinds*' 1 1 2 3 8
row "4 winds" windVoices '*renderWinds*' 4 2 8
