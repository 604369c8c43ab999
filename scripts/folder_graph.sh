#!/usr/bin/env bash
# Prints which folder includes which (tests, benchmarks and fuzzers aside) with the number of
# includes, and fails when the folders include each other in a circle, when a folder other
# than app/ (start-up and the main window) includes a header of app/, or when a comment names
# a header ("folder/file.h") that does not exist.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

FOLDERS=(core pdf view review project notes reports app)
edges=()
above_app=()
for from in "${FOLDERS[@]}"; do
  [ -d "$from" ] || continue
  for to in "${FOLDERS[@]}"; do
    [ "$from" = "$to" ] && continue
    n=$(find "$from" -path "$from/tests" -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
      { xargs -0 grep -hE "^#include \"$to/" 2>/dev/null || true; } | wc -l)
    if [ "$n" -gt 0 ]; then
      printf '%-8s -> %-8s %4d\n' "$from" "$to" "$n"
      edges+=("$to $from")
      [ "$to" = app ] && above_app+=("$from")
    fi
  done
done

if ! printf '%s\n' "${edges[@]}" | tsort >/dev/null 2>/tmp/folder_graph.$$; then
  echo "The folders include each other in a circle:" >&2
  grep -v '^tsort: -: input contains a loop:$' /tmp/folder_graph.$$ | sed 's/^tsort: /  /' >&2
  rm -f /tmp/folder_graph.$$
  exit 1
fi
rm -f /tmp/folder_graph.$$
if ((${#above_app[@]})); then
  echo "Only app/ may include app/; these folders do: ${above_app[*]}" >&2
  exit 1
fi

# Comments that name a header of ours: the text after "//" and the lines of a "/* */" block.
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
  find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
folders="$(IFS='|'; echo "${FOLDERS[*]}|bench|fuzz")"
stale=$(perl -ne '
  BEGIN { $folders = shift @ARGV }
  $block = 1 if m{^\s*/\*};
  my $comment = m{//(.*)} ? $1 : ($block || m{^\s*\*}) ? $_ : "";
  $block = 0 if m{\*/};
  while ($comment =~ m{(?<![\w/.])((?:$folders)/[\w/]+\.h)\b}g) {
    print "$ARGV:$.: $1\n" unless -e $1;
  }
  close ARGV if eof;' "$folders" "${sources[@]}")
if [ -n "$stale" ]; then
  echo "Comments name headers that do not exist:" >&2
  echo "$stale" | sed 's/^/  /' >&2
  exit 1
fi
echo "No circle; only app/ includes app/; every header a comment names exists."
