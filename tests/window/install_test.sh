#!/bin/sh
# Installs into a fresh prefix and runs the installed program, which must find its assets there.
set -eu
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/pellomar share/applications/pellomar.desktop share/icons/hicolor/256x256/apps/pellomar.png \
         share/pellomar/assets/Splash.png; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f was not installed"; exit 1; }
done
env -u PELLOMAR_ASSET_DIR "$prefix/bin/pellomar" --help | grep -q "from $prefix/share/pellomar/assets " ||
  { echo "FAIL: the installed program does not read its installed assets"; exit 1; }
mkdir -p "$prefix/data"
env -u PELLOMAR_ASSET_DIR SDL_AUDIODRIVER=dummy "$prefix/bin/pellomar" --headless --mute \
  --data-dir "$prefix/data" --frames 2 --dump "$prefix/dump.json"
grep -q '"scene"' "$prefix/dump.json" || { echo "FAIL: no dump from the installed program"; exit 1; }
echo "install test passed"
