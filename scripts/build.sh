#!/usr/bin/env bash
# Configures and builds the project into build/ (or $VT_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VT_BUILD_DIR:-$here/build}"
jobs="${VT_JOBS:-$(nproc)}"

cmake -S "$here" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "$jobs"
