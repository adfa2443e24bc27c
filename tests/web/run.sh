#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh), then drives it in Debian's Chromium with
# Playwright. Skips, saying why, only where its packages cannot be installed on this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

skip() {
  echo "web test skipped: $1"
  exit 0
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
need=()
for p in emscripten chromium nodejs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# Debian's nodejs comes without npm; another nodejs (NodeSource's) brings its own and conflicts with it.
command -v npm > /dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq || true
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" ||
    skip "cannot install ${need[*]} with apt-get"
fi
command -v npm > /dev/null || skip "npm is missing"
command -v chromium > /dev/null || skip "chromium is missing"

scripts/web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || skip "cannot install Playwright from npm"
cd tests/web
node --test page.test.mjs
echo "web test: screenshots and report.json in $root/build/web/test"
