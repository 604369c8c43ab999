#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillery.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
exec ./build/quillery "$@"
