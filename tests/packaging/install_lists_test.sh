#!/usr/bin/env bash
# What the play and test commands install on a fresh machine, read by running their install steps
# with apt-get and dpkg-query stood in for: the play command brings no test tool, the test command
# brings them all, and every name is one Debian serves without a release's version in it.
set -euo pipefail
root=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"
# Nothing is installed yet, and apt-get only writes down what it is asked for.
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\n[ "$1" = install ] || exit 0\nshift\nfor a; do case "$a" in -*) ;; *) echo "$a" >> "$APT_LOG" ;; esac; done\n' \
  > "$work/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

# The names a command script's install lines ask apt-get for, one a line.
installs() {
  local names=$work/$(basename "$1").names
  : > "$names"
  local lines
  lines=$(grep -E '^[[:space:]]*(scripts|tools)/install-[a-z-]+\.sh' "$root/$1" | sed 's/#.*//')
  [ -n "$lines" ] || { echo "FAIL: $1 has no install step" >&2; exit 1; }
  while read -r line; do
    (cd "$root" && APT_LOG=$names PATH="$work/bin:$PATH" bash -c "$line")
  done <<< "$lines"
  sort -u "$names"
}
play=$(installs scripts/play.sh)
test=$(installs scripts/test.sh)

fail=0
has() { grep -qx -- "$2" <<< "$1"; }
for tool in clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool openbox \
            default-jdk-headless lintian appstream; do
  if has "$play" "$tool"; then echo "FAIL: the play command installs the test tool $tool"; fail=1; fi
  if ! has "$test" "$tool"; then echo "FAIL: the test command does not install $tool"; fail=1; fi
done
for need in build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev \
            libchipmunk-dev libpugixml-dev libstb-dev python3-cairo lame; do
  if ! has "$play" "$need"; then echo "FAIL: the play command does not install $need"; fail=1; fi
done
# A toolchain's version in the name ties the script to the one release that ships it.
pinned=$(grep -E '(clang|llvm|lld|gcc|g\+\+|jdk)[a-z+-]*-[0-9]+(-|$)' <<< "$test" || true)
if [ -n "$pinned" ]; then echo "FAIL: names pinned to a release's version: $pinned"; fail=1; fi
# Each name is one this machine's archive serves (where apt has read its lists at all). One look-up
# for all: apt-cache says "NAME:" then "Candidate: VERSION" for each name it knows.
served=$(apt-cache policy $test 2>/dev/null |
  awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) } /^ +Candidate: [^(]/ { print name }')
if [ -n "$served" ]; then
  for p in $test; do
    if ! has "$served" "$p"; then
      echo "FAIL: no Debian package is named $p"
      fail=1
    fi
  done
else
  echo "note: apt has no package lists here; the names were not looked up"
fi
[ "$fail" = 0 ] || exit 1
echo "install lists test passed: play installs $(wc -l <<< "$play") packages, test $(wc -l <<< "$test")"
