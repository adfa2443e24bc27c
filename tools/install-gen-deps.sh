#!/usr/bin/env bash
# Installs what the asset generator needs: the build draws the art, so building and playing need it.
set -euo pipefail
packages=(python3 python3-cairo python3-pil python3-numpy python3-fonttools fonts-noto-cjk fonts-wqy-microhei lame)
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
