#!/usr/bin/env bash
# Counts with callgrind what the whole processor costs in the worst case (bench_worst_case's
# 4 s pass: every section on, four winds of 16 voices at unison 4, the ferry) and prints the
# instructions per host sample of processBlock, and with --split the functions under it that
# cost the most (inclusive).
#
#   bench/worst_case.sh [build/bench/bench_worst_case] [--split]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/callgrind.sh"
bench="${1:-$here/build/bench/bench_worst_case}"
split="${2:-}"
samples=$(( 4 * 48000 / 512 * 512 ))   # host samples of the counted pass

vt_count "$vt_work/out" "$bench" '^renderWorstCase/4/' '*processBlock*'
printf "worst case  %8.1f per host sample\n" "$(vt_per_sample "$vt_work/out" "$samples")"
if [ "$split" = --split ]; then
  vt_split "$vt_work/out" "$samples" 100.0
fi
