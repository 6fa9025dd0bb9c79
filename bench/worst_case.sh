#!/usr/bin/env bash
# Counts with callgrind what the whole processor costs in the worst case (bench_worst_case's
# 4 s pass: every section on, four winds of 16 voices at unison 4, the ferry) and prints the
# instructions per host sample of processBlock, and with --split the functions under it that
# cost the most (inclusive).
#
#   bench/worst_case.sh [build/bench/bench_worst_case] [--split]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/bench/bench_worst_case}"
split="${2:-}"
samples=$(( 4 * 48000 / 512 * 512 ))   # host samples of the counted pass
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no --toggle-collect='*processBlock*' \
  "$bench" --benchmark_filter='^renderWorstCase/4/' > /dev/null 2>&1
awk -v n="$samples" '/^(summary|totals):/ { printf "worst case  %8.1f per host sample\n", $2 / n; exit }' "$work/out"
if [ "$split" = --split ]; then
  callgrind_annotate --inclusive=yes --threshold=99.5 "$work/out" 2>/dev/null \
    | awk -v n="$samples" '$1 ~ /^[0-9,]+$/ && NF >= 2 { c = $1; gsub (",", "", c); $1 = ""; if (c / n >= 100.0)
        if (++shown <= 40) printf "    %8.1f %s\n", c / n, substr ($0, 1, 150) }'
fi
