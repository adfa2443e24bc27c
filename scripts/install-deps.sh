#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the asset generator need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  libsdl2-dev libsdl2-mixer-dev libgl1-mesa-dri libegl-dev libgles-dev libegl-mesa0
  libchipmunk-dev libpugixml-dev libcurl4-openssl-dev libstb-dev zlib1g-dev
  default-jdk-headless python3
  xvfb xauth xdotool openbox python3-pil
)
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
