#!/usr/bin/env bash
# Builds the libFuzzer harnesses in fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each on the project's own files for FUZZ_SECONDS (default 10). FUZZ_ONLY=NAME runs one.
# Findings are written to build/fuzz/findings/; the corpus grows in build/fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
only=${FUZZ_ONLY:-}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

out=build/fuzz
# Seeds: the real files each reader meets.
seed() {  # NAME FILE...
  local dir=$out/seeds/$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  local f
  for f in "$@"; do
    # Only files a run can try many times a second.
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && cp "$f" "$dir/$(echo "$f" | tr / _)"
  done
  return 0
}
seed image $(find build/fuzz/assets tests/fixtures -name '*.png')
seed plist $(find build/fuzz/assets tests/fixtures -name '*.plist')
seed strings $(find build/fuzz/assets -name 'strings*')
seed settings fuzz/seeds/settings/*
seed save fuzz/seeds/save/*
seed buffer fuzz/seeds/save/*
seed cipher fuzz/seeds/save/*
seed script fuzz/seeds/script/*
seed time fuzz/seeds/time/*
seed deviceid fuzz/seeds/deviceid/*
seed leaderboard fuzz/seeds/leaderboard/*
seed windowstate fuzz/seeds/windowstate/*
seed utf16 fuzz/seeds/utf16/* $(find build/fuzz/assets -name 'strings*')
seed pagelang fuzz/seeds/pagelang/*

mkdir -p "$out/findings"
status=0
for name in image plist strings settings save buffer cipher script time deviceid leaderboard windowstate utf16 \
    pagelang; do
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  mkdir -p "$out/corpus/$name"
  echo "fuzzing $name for ${seconds} s"
  if ! "$out/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/findings/${name}-" -print_final_stats=1 "$out/corpus/$name" "$out/seeds/$name" \
      >"$out/findings/$name.log" 2>&1; then
    echo "$name: finding, see $out/findings/$name.log"
    tail -30 "$out/findings/$name.log"
    status=1
  fi
done
exit $status
