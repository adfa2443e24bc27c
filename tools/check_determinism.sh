#!/usr/bin/env bash
# Runs the generator twice into scratch folders and fails unless both runs are byte-identical and
# match the committed checksum manifest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$root/tools/gen_assets.py" --out "$tmp/a" >/dev/null
/usr/bin/python3 "$root/tools/gen_assets.py" --out "$tmp/b" >/dev/null
diff -r "$tmp/a" "$tmp/b" >/dev/null || { echo "two generator runs differ:"; diff -rq "$tmp/a" "$tmp/b"; exit 1; }
/usr/bin/python3 "$root/tools/asset_manifest.py" check "$tmp/a"
echo "generator output is byte-stable and matches assets/manifest.sha256"
