#!/usr/bin/env bash
# Configures and builds the project into build/ (or $VT_BUILD_DIR). Extra arguments go to CMake.
# VT_TARGETS names the targets to build (all of them when it is empty or unset).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VT_BUILD_DIR:-$here/build}"
jobs="${VT_JOBS:-$(nproc)}"

targets=()
for t in ${VT_TARGETS:-}; do
  targets+=(--target "$t")
done

cmake -S "$here" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
