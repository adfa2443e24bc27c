#!/usr/bin/env bash
# Builds the game (release) and starts it in a window. Extra arguments go to the program, from the
# caller's folder, so a relative path in them means what it says where the caller stands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  scripts/install-deps.sh play
  tools/install-gen-deps.sh  # the build draws the art
  cmake --preset release -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF >/dev/null
  cmake --build --preset release --target pellomar
)
exec "$root/build/release/platform/pellomar" "$@"
