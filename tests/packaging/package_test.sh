#!/usr/bin/env bash
# Makes the Debian package from this build tree, as scripts/package.sh does, and checks what a
# player gets: its control fields, its files, the program finding its art wherever it is
# unpacked, and what lintian and appstreamcli say of it.
set -euo pipefail
build=$1 work=$2
if ! command -v dpkg-deb > /dev/null; then
  echo "package test skipped: dpkg-deb is missing (not a Debian system)"
  exit 77
fi
for tool in lintian appstreamcli readelf file; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh test installs it)"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/pellomar_*.deb)
dpkg-deb -f "$deb" > /dev/null || { echo "FAIL: dpkg-deb cannot read the package's control file"; exit 1; }
fail=0
no() { echo "FAIL: $*"; fail=1; }
field() { dpkg-deb -f "$deb" "$1"; }

version=$("$build/platform/pellomar" --version)
[ "$version" = "pellomar $(field Version)" ] || no "Version $(field Version) is not the program's ($version)"
[ "$(field Package)" = pellomar ] || no "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || no "Architecture is $(field Architecture)"
[ "$(field Section)" = games ] || no "Section is $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || no "Maintainer is $(field Maintainer)"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for f in usr/games/pellomar usr/share/pellomar/assets/Splash.png usr/share/pellomar/assets/fonts/FZCuYuan-M03S.ttf \
         usr/share/applications/pellomar.desktop usr/share/metainfo/com.pellomar.games.metainfo.xml \
         usr/share/man/man6/pellomar.6.gz usr/share/doc/pellomar/copyright usr/share/doc/pellomar/changelog.gz; do
  [ -f "$root/$f" ] || no "the package has no $f"
done
for size in 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/pellomar.png
  file -b "$icon" | grep -q "PNG image data, $size x $size," || no "no $size px icon: $(file -b "$icon")"
done
# Every picture, sound and text the build drew but the page's own web/, and nothing else beside them.
(cd "$build/assets" && find . -type f -not -path './web/*' | sort) > "$work/drawn"
(cd "$root/usr/share/pellomar/assets" && find . -type f | sort) > "$work/packed"
diff -u "$work/drawn" "$work/packed" > /dev/null || no "the packed art differs from the drawn art: $(diff "$work/drawn" "$work/packed" | head -5)"

# Depends names the package of every library the program links, and of the two it opens at run time.
names=$(field Depends | sed 's/ ([^)]*)//g; s/, /\n/g')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $(readelf -d "$root/usr/games/pellomar" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p') \
              libSDL2_mixer-2.0.so.0 libcurl.so.4; do
  owner=$(dpkg-query -S "*/$multiarch/$soname" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$owner" ] || { no "no installed package holds $soname"; continue; }
  grep -qxF "$owner" <<< "$names" || no "Depends lacks $owner (for $soname): $(field Depends)"
done
for lib in SDL2-2.0 chipmunk pugixml; do
  readelf -d "$root/usr/games/pellomar" | grep -q "Shared library: \[lib$lib\.so" || no "the program does not link lib$lib"
done

# Unpacked anywhere, the program reads the art beside it.
env -u PELLOMAR_ASSET_DIR "$root/usr/games/pellomar" --help | grep -q "from $root/usr/share/pellomar/assets " ||
  no "the unpacked program does not read its own art"
mkdir -p "$work/data"
env -u PELLOMAR_ASSET_DIR SDL_AUDIODRIVER=dummy "$root/usr/games/pellomar" --headless --mute --time-url none \
  --data-dir "$work/data" --frames 2 --dump "$work/dump.json" > "$work/run.log" 2>&1 || no "the unpacked program failed: $(cat "$work/run.log")"
grep -q '"scene"' "$work/dump.json" 2> /dev/null || no "no dump from the unpacked program"

# The manual page is made from the option table --help prints: every option is on it.
man=$(zcat "$root/usr/share/man/man6/pellomar.6.gz")
for option in $("$root/usr/games/pellomar" --help | grep -oE '^  --[a-z-]+' | sort -u); do
  grep -qF -- "${option//-/\\-}" <<< "$man" || no "the manual page lacks $option"
done
zcat "$root/usr/share/doc/pellomar/changelog.gz" | head -1 | grep -qF "pellomar ($(field Version))" ||
  no "the changelog's first entry is not this version"
grep -q "version=\"$(field Version)\"" "$root/usr/share/metainfo/com.pellomar.games.metainfo.xml" ||
  no "the AppStream release is not this version"
for licence in "License: Expat" "License: Apache-2.0"; do
  grep -q "^$licence" "$root/usr/share/doc/pellomar/copyright" || no "the copyright file lacks $licence"
done

appstreamcli validate --no-net "$root/usr/share/metainfo/com.pellomar.games.metainfo.xml" > "$work/appstream.log" 2>&1 ||
  no "appstreamcli rejects the metadata: $(cat "$work/appstream.log")"
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || no "lintian reports errors: $(grep '^E:' "$work/lintian.log")"
[ "$fail" = 0 ] || exit 1
echo "package test passed: $(basename "$deb"); lintian: $(grep -c '^W:' "$work/lintian.log" || true) warnings"
