#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from the root .clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "These files are not formatted as .clang-format says (run: clang-format -i FILE...):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
