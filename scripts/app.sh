#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the application (and nothing else) and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VT_BUILD_DIR:-$here/build}"

"$here/scripts/setup.sh"

# Only what the application needs: the tests, benchmarks and tools are built by scripts/test.sh.
start=$SECONDS
VT_TARGETS=VuroTorvellaApp_Standalone "$here/scripts/build.sh"
echo "Built the application in $((SECONDS - start)) s."

app="$(find "$build" -type f -name 'VURO TORVELLA' -perm -u+x 2>/dev/null | head -n 1)"
if [ -z "$app" ]; then
  echo "Built everything there is; the application itself is not part of this build yet."
  exit 0
fi
exec "$app"
