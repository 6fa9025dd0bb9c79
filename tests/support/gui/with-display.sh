#!/usr/bin/env bash
# Runs a test program that needs a desktop on a private Xvfb server of its own, so tests
# running side by side never share a screen, a pointer or the keyboard focus. Listing the
# tests needs no display.
set -euo pipefail
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then exec "$@"; fi
done
# -a takes the first free display number from a random start, so parallel runs rarely race.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1600x1200x24 -nolisten tcp" "$@"
