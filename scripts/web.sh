#!/usr/bin/env bash
# Builds the browser page into build/web/ with Debian's emscripten, offline: chipmunk, pugixml and
# zlib are built from Debian's source packages, fetched here. --serve then serves it on localhost.
#   scripts/web.sh [--serve [PORT]]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
serve=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi
      ;;
    -h|--help) sed -n 2,4p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
need=()
for p in emscripten dpkg-dev libstb-dev cmake ninja-build python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
tools/install-gen-deps.sh  # the page packs the art the build draws
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
# Debian's emscripten finds its JS tools among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten keeps its cache in /usr/share; a user without write rights there gets a copy.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=$out/em-cache
  [ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi

# Source packages through apt, from the machine's own archives with deb-src added in a private list.
deps=$out/deps
if [ ! -f "$deps/.fetched" ]; then
  apt_dir=$out/apt
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps"
  rm -f "$apt_dir/parts/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/parts/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/parts/base.list"
  fi
  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" -qq update
  for package in chipmunk pugixml zlib; do
    rm -rf "${deps:?}/$package"-[0-9]*
    # A security archive may list a version its mirror lacks: try every listed version, newest first.
    fetched=0
    for version in $(apt-cache "${apt_opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
      if (cd "$deps" && apt-get "${apt_opts[@]}" -qq source --only-source "$package=$version" > /dev/null 2>&1); then
        fetched=1
        break
      fi
    done
    if [ $fetched -eq 0 ]; then echo "web.sh: cannot fetch the source of $package" >&2; exit 1; fi
  done
  touch "$deps/.fetched"
fi

# Warnings are errors on our sources, as in the dev build: clang finds some that gcc does not.
emcmake cmake -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DPELLOMAR_WERROR=ON \
  -DPELLOMAR_WEB_DEPS="$deps" > "$out/configure.log" || { cat "$out/configure.log"; exit 1; }
cmake --build "$out/build" -j "$(nproc)"
# The page's folder as the build put it together, nothing of an older build left in it.
rm -rf "$out/page"
cp -r "$out/build/platform/web/page" "$out/page"
echo "web.sh: the page is in $out/page"

if [ $serve -eq 1 ]; then
  echo "web.sh: serving on http://localhost:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/page"
fi
