#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, with apt-get (as root or through sudo):
#   play     building the game and playing it: compiler, CMake, Ninja and the libraries
#   package  that, and what scripts/package.sh adds (dpkg-shlibdeps, file)
#   test     that, and the test, benchmark and checking tools
# The asset generator's packages are tools/install-gen-deps.sh's. With --print, the names are
# printed one a line instead of installed; without a purpose, test (everything, as it always did).
# Names are the unversioned ones Debian 12 and 13 share.
set -euo pipefail
print=0
if [ "${1:-}" = "--print" ]; then
  print=1
  shift
fi
play=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgl1-mesa-dri libegl-dev libgles-dev libegl-mesa0
  libchipmunk-dev libpugixml-dev libcurl4-openssl-dev libstb-dev zlib1g-dev
)
package=(dpkg-dev file)
# clang and its sanitizer runtime: the sanitizer run and the fuzzers; libssl-dev: the cipher benchmark;
# the JDK: the Java bridge's tests; Xvfb, xauth, xdotool, openbox: the window test; lintian and
# appstream: the package test.
test=(
  git clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  default-jdk-headless python3 xvfb xauth xdotool openbox lintian appstream
)
case "${1:-test}" in
  play) packages=("${play[@]}") ;;
  package) packages=("${play[@]}" "${package[@]}") ;;
  test) packages=("${play[@]}" "${package[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 [--print] play|package|test" >&2
    exit 2
    ;;
esac
if [ "$print" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
