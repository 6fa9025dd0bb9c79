# Shared by the scripts that count a benchmark's instructions with callgrind (voice_cost.sh,
# worst_case.sh, processor_idle.sh). Sourced, not run.
#
# Sourcing makes a scratch folder, $vt_work, removed when the script ends.
#
#   vt_count OUT BENCH FILTER FUNCTION     callgrind of BENCH's cases matching FILTER, counting
#                                          only inside FUNCTION (a pattern), into the file OUT
#   vt_per_sample OUT SAMPLES              the count in OUT per host sample
#   vt_split OUT SAMPLES LEAST             the functions under it (inclusive), as many per host
#                                          sample as LEAST or more, the costliest 40

vt_work="$(mktemp -d)"
trap 'rm -rf "$vt_work"' EXIT

vt_count() {
  valgrind --tool=callgrind --callgrind-out-file="$1" --collect-atstart=no --toggle-collect="$4" \
    "$2" --benchmark_filter="$3" --benchmark_min_time=0 > /dev/null 2>&1
}

vt_per_sample() {
  awk -v n="$2" '/^(summary|totals):/ { print $2 / n; exit }' "$1"
}

vt_split() {
  callgrind_annotate --inclusive=yes --threshold=99.5 "$1" 2>/dev/null \
    | awk -v n="$2" -v least="$3" '$1 ~ /^[0-9,]+$/ && NF >= 2 { c = $1; gsub (",", "", c); $1 = ""; if (c / n >= least)
        if (++shown <= 40) printf "    %8.1f %s\n", c / n, substr ($0, 1, 150) }'
}
