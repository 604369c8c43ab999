#!/usr/bin/env bash
# Builds the Debian package quillery_2.04-1_amd64.deb in Release (into build-package/) and
# puts it in the repository's top folder: `apt install ./quillery_2.04-1_amd64.deb`.
# Extra CMake arguments may be passed in QUILLERY_CMAKE_ARGS, as for build.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
QUILLERY_BUILD_DIR=build-package QUILLERY_BUILD_TARGET=quillery \
  QUILLERY_CMAKE_ARGS="${QUILLERY_CMAKE_ARGS:-} -DCMAKE_BUILD_TYPE=Release" \
  bash scripts/build.sh package
rm -f build-package/quillery_*.deb
(cd build-package && cpack -G DEB)
deb=(build-package/quillery_*.deb)
mv "${deb[0]}" .
echo "Built $(basename "${deb[0]}")"
dpkg-deb --field "$(basename "${deb[0]}")" Package Version Architecture Depends Recommends
