#!/usr/bin/env bash
# Makes the Debian package build/package/pellomar_VERSION_ARCH.deb from a release build (installing
# what that needs with apt-get). Install it with: apt-get install ./build/package/pellomar_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
tools/install-gen-deps.sh  # the build draws the art
cmake --preset release -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF > /dev/null
cmake --build --preset release
rm -f build/package/pellomar_*.deb
(cd build/release && cpack -G DEB -B "$PWD/../package" > ../package.log 2>&1) || { cat build/package.log; exit 1; }
ls build/package/pellomar_*.deb
