#!/usr/bin/env bash
# Builds the benchmarks (release) and runs each once for its report. Nothing here is a pass/fail
# on time; a benchmark that crashes still fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for b in build/release/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.1 2>&1 | grep -v -E '^(Initializing cpSpace|Compile with -DNDEBUG)'
done
# The browser page's download size and frame time, measured by the browser test (scripts/test.sh).
if [ -f build/web/test/report.json ]; then
  echo "== web page (goal: 8 MB or less in all)"
  cat build/web/test/report.json
fi
