#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh test
bash scripts/check_format.sh
# The folders include each other in one direction only.
bash scripts/folder_graph.sh
# Both catalogs hold every text of the window.
bash scripts/check_translations.sh
BUILD_DIR="${QUILLERY_BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
