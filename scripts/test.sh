#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VT_BUILD_DIR:-$here/build}"

"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "${VT_JOBS:-$(nproc)}" --timeout 900

# The application end to end, as a person uses it, wherever a display server can be started.
VT_BUILD_DIR="$build" "$here/scripts/session.sh"
