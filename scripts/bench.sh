#!/usr/bin/env bash
# Builds the benchmarks (release) and runs each for its report. Nothing here is a pass/fail on time;
# a benchmark that crashes still fails the run. Every figure is repeated (mean, median and spread
# are printed) and each program's results are also written as JSON, so two runs can be compared:
# build/release/bench-report/NAME.txt and NAME.json. BENCH_REPETITIONS sets the repeats (default 3).
# It ends with a summary of the figures that have goals, each beside its goal (summary.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
tools/install-gen-deps.sh  # the build draws the art
cmake --preset release -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Without AES-NI the cipher comparison with OpenSSL is like for like (our cipher is plain C++).
export OPENSSL_ia32cap="~0x200000200000000"
report=build/release/bench-report
mkdir -p "$report"
# The game benchmarks run without a device identifier, so their saves are refused: expected here.
for b in build/release/bench/bench_*; do
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_min_time=0.1 --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$report/$name.json" --benchmark_out_format=json 2>&1 |
    grep -v -E '^(Initializing cpSpace|Compile with -DNDEBUG|\[warn\] save: not written, no device identifier)' |
    tee "$report/$name.txt"
done
# The browser page's download size and frame time, measured by the browser test (scripts/test.sh).
web=build/web/test/report.json
if [ -f "$web" ]; then
  echo "== web page"
  cat "$web"
fi
echo "== reports in $report"
python3 bench/summary.py "$report" "$web" | tee "$report/summary.txt"
