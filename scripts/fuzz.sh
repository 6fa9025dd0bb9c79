#!/usr/bin/env bash
# Fuzzes one reader of outside files with libFuzzer, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $VT_FUZZ_BUILD_DIR). The corpus starts from
# seeds the program writes itself and grows in build-fuzz/corpus/<target>; inputs that crash,
# hang or leak land in build-fuzz/findings/<target>.
#   scripts/fuzz.sh <target> <seconds> [more libFuzzer options]
#   targets: state preset midi_map pad_templates rack sample settings
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh <target> <seconds> [libFuzzer options]}"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
build="${VT_FUZZ_BUILD_DIR:-$here/build-fuzz}"

case "$target" in
  state|preset|midi_map|pad_templates|rack|sample|settings) ;;
  *) echo "unknown target: $target (state preset midi_map pad_templates rack sample settings)" >&2; exit 2 ;;
esac

# The normal build needs no clang; fuzzing does, with its libFuzzer runtime.
"$here/scripts/setup.sh"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_SANITIZE=fuzz \
  -DVT_BUILD_FUZZ=ON -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF -DVT_BUILD_APP=OFF >/dev/null
cmake --build "$build" --parallel "${VT_JOBS:-$(nproc)}" --target "fuzz_$target" fuzz_seeds

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$findings"
if [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
  (cd "$build" && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_seeds corpus)
fi

# A hang is an input that takes more than a second; the sanitizers slow the program several
# times over, hence the wider per-input limit. Leaks are checked on every input that allocates
# more than it frees; tests/fuzz/leaks.supp names the few known ones outside this project.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:handle_abort=1"
export LSAN_OPTIONS="suppressions=$here/tests/fuzz/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A target's dictionary (tests/fuzz/<target>.dict), when it has one: the words of its format.
dict=()
[ ! -f "$here/tests/fuzz/$target.dict" ] || dict=(-dict="$here/tests/fuzz/$target.dict")
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="${VT_FUZZ_TIMEOUT:-5}" \
  -rss_limit_mb=4096 -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$@" "$corpus"
