#!/usr/bin/env bash
# Builds with a sanitizer (thread or address) in its own folder and runs the tests there.
#   scripts/sanitize.sh thread   |   scripts/sanitize.sh address
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-thread}"
export VT_BUILD_DIR="$here/build-$kind"

"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DVT_SANITIZE="$kind" -DVT_BUILD_BENCH=OFF -DVT_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$VT_BUILD_DIR"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=1"
ctest --output-on-failure --parallel "${VT_JOBS:-$(nproc)}" --timeout 1800 ${VT_CTEST_ARGS:-}
