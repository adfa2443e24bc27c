#!/usr/bin/env bash
# Builds the game (release) and starts it in a window. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
tools/install-gen-deps.sh  # the build draws the art
cmake --preset release -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF >/dev/null
cmake --build --preset release --target pellomar
exec build/release/platform/pellomar "$@"
