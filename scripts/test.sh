#!/usr/bin/env bash
# Builds everything (dev preset) and runs every test. With --asan, the sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=dev
if [ "${1:-}" = "--asan" ]; then preset=asan; fi
scripts/install-deps.sh test
tools/install-gen-deps.sh  # the build draws the art
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 300
# The page in a browser; once is enough, so not again under the sanitizers.
if [ "$preset" = dev ]; then tests/web/run.sh; fi
# The sanitizer run also gives every reader of outside input a short round of fuzzing, and plays
# every game by its bot for 20 s with the soak's checks.
if [ "$preset" = asan ]; then
  scripts/fuzz.sh
  scripts/soak.sh 20
fi
