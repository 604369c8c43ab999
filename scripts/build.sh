#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
# Called by run.sh and test.sh; extra CMake arguments may be passed in QUILLERY_CMAKE_ARGS.
# With the argument "test" it also installs what the test suite needs beyond the build, with
# "package" what the Debian package needs; QUILLERY_BUILD_TARGET builds one target only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev nlohmann-json3-dev
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libjpeg-dev
  zlib1g-dev libxlsxwriter-dev libminizip-dev libfreetype-dev libharfbuzz-dev libpng-dev libbrotli-dev
  libdtl-dev libfontconfig-dev libfribidi-dev qt6-tools-dev qt6-l10n-tools
  qt6-translations-l10n
  xvfb xauth x11-utils xdotool fonts-dejavu-core)
if [ "${1:-}" = "test" ]; then
  # libreoffice-writer-nogui: the tests convert Word documents; libreoffice-calc-nogui: they
  # re-save resolution sheets as a customer's spreadsheet program does; fonts-noto-cjk and
  # fonts-symbola (monochrome emoji): the reports' texts in Chinese and with emoji.
  PACKAGES+=(clang-format desktop-file-utils appstream imagemagick libreoffice-writer-nogui
    libreoffice-calc-nogui fonts-noto-cjk fonts-symbola)
fi
if [ "${1:-}" = "package" ]; then
  PACKAGES+=(dpkg-dev file)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${QUILLERY_BUILD_DIR:-build}"
WERROR=OFF
if [ "${1:-}" = "test" ]; then WERROR=ON; fi
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DQUILLERY_WERROR=$WERROR ${QUILLERY_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" ${QUILLERY_BUILD_TARGET:+--target "$QUILLERY_BUILD_TARGET"}
