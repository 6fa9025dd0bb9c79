#!/usr/bin/env bash
# Counts with callgrind what the whole processor costs at silence (bench_processor_idle) and
# prints the instructions per host sample of each case: the sound the processor starts with,
# and the four winds with TAPS, ECHO and SPACE on. With --split, also the share of the
# functions under processBlock that cost the most (inclusive).
#
#   bench/processor_idle.sh [build/bench/bench_processor_idle] [--split]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/callgrind.sh"
bench="${1:-$here/build/bench/bench_processor_idle}"
split="${2:-}"
samples=$(( 2 * 44100 / 512 * 512 ))   # host samples of one measured render

for case in 0 1; do
  vt_count "$vt_work/out$case" "$bench" "^processorIdle/$case\$" '*renderSilence*'
  label=$([ "$case" = 0 ] && echo "start sound          " || echo "4 winds, TAPS/ECHO/SPACE")
  printf "%s  %8.1f per host sample\n" "$label" "$(vt_per_sample "$vt_work/out$case" "$samples")"
  if [ "$split" = --split ]; then
    vt_split "$vt_work/out$case" "$samples" 1.0
  fi
done
