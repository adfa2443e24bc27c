#!/usr/bin/env bash
# Plays every game by its bot (--bot) for a while, all games at once, under the sanitizers, and
# checks the dumps taken on the way for sense (scripts/soak_check.py): the run still going, twin
# strips one strip apart, recycled items in range, no growing node, action or particle count, the
# frame time flat.
#
#   scripts/soak.sh [SECONDS]    seconds of play a game (default 300); an hour is 3600
#
# SOAK_BUILD names the build to run (default build/asan, built with the asan preset when its
# program is missing; build/release is quicker), SOAK_GAMES the games (default "0 1 ... 11"),
# SOAK_SEED the random sequence (default 0). Each game's dumps, frame times and output land in
# build/soak/GAME/; a line per game sums them up. Exit code 1 when any game fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "soak.sh: seconds of play must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi
build=${SOAK_BUILD:-build/asan}
games=${SOAK_GAMES:-"0 1 2 3 4 5 6 7 8 9 10 11"}
seed=${SOAK_SEED:-0}
program=$build/platform/pellomar
if [ ! -x "$program" ]; then
  if [ "$build" != build/asan ]; then
    echo "soak.sh: no program in $build" >&2
    exit 2
  fi
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target pellomar -j "$(nproc)"
fi
frames=$((seconds * 60))
# About forty dumps a run, from every 5 s to every minute.
every=$((frames / 40))
if [ "$every" -lt 300 ]; then every=300; fi
if [ "$every" -gt 3600 ]; then every=3600; fi
out=build/soak
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
soak_one() {
  local game=$1 dir=$out/$1
  rm -rf "$dir"
  mkdir -p "$dir/dumps"
  local f
  for ((f = every; f <= frames; f += every)); do echo "$f dump $dir/dumps/$f.json"; done >"$dir/script.txt"
  if [ $((frames % every)) -ne 0 ]; then echo "$frames dump $dir/dumps/$frames.json" >>"$dir/script.txt"; fi
  local started=$SECONDS code=0
  "$program" --headless --bot --start "game:$game" --seed "$seed" --frames "$frames" --script "$dir/script.txt" \
    --frame-times "$dir/frame-times.txt" --data-dir "$dir/data" --lang en >"$dir/output.txt" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    echo "game $game: the program ended with code $code after $((SECONDS - started)) s (see $dir/output.txt)"
    tail -5 "$dir/output.txt" | sed 's/^/  /'
    return 1
  fi
  local report
  report=$(python3 scripts/soak_check.py --frames "$frames" --frame-times "$dir/frame-times.txt" \
    "$dir"/dumps/*.json) || code=$?
  echo "game $game ($((SECONDS - started)) s): $report"
  return "$code"
}
pids=()
for game in $games; do
  soak_one "$game" >"$out/$game.txt" 2>&1 &
  pids+=($!)
done
failed=0
i=0
for game in $games; do
  wait "${pids[$i]}" || failed=1
  cat "$out/$game.txt"
  i=$((i + 1))
done
if [ "$failed" -ne 0 ]; then
  echo "soak: failed"
  exit 1
fi
echo "soak: $seconds s of play a game, clean"
