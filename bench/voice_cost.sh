#!/usr/bin/env bash
# Counts with callgrind what a sounding voice costs in each engine (bench_voice_cost) and prints
# the instructions per host sample: idle, at 8 and 32 voices; per voice at 8 and at 32 voices
# (what they add to idle, shared out), and per voice by the difference between 32 and 8 voices
# over 24, which leaves out what any number of voices costs once.
#
#   bench/voice_cost.sh [build/bench/bench_voice_cost]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/bench/bench_voice_cost}"
samples=$(( 2 * 48000 / 64 * 64 ))   # host samples of one measured render
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

count() {   # case, function collected -> instructions per host sample
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
    --toggle-collect="$2" "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0 > /dev/null 2>&1
  awk -v n="$samples" '/^(summary|totals):/ { print $2 / n; exit }' "$work/out"
}

for engine in main wind; do
  if [ "$engine" = main ]; then
    name=mainVoices fn='*renderMain*' few=8 many=32
  else
    name=windVoices fn='*renderWinds*' few=2 many=8
  fi
  idle=$(count "$name/0" "$fn")
  at8=$(count "$name/$few" "$fn")
  at32=$(count "$name/$many" "$fn")
  awk -v e="$engine" -v i="$idle" -v a="$at8" -v b="$at32" 'BEGIN {
    printf "%-5s idle %7.1f   8 voices %8.1f (%5.1f each)   32 voices %8.1f (%5.1f each)   per voice %6.1f\n",
           e, i, a, (a - i) / 8, b, (b - i) / 32, (b - a) / 24 }'
done
