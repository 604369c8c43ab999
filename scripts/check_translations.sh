#!/usr/bin/env bash
# Lists every text of the window that a catalog (app/translations/*.ts) lacks or leaves
# unfinished, as lupdate finds the texts in the program's sources now; fails when there is
# one. The catalogs themselves are not changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
LUPDATE=$(command -v lupdate || true)
[ -n "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program's sources, without its tests, benchmarks and fuzzing harnesses.
find core pdf project view review notes reports app -name '*.cpp' -o -name '*.h' \
  | grep -v '/tests/' | sort >"$tmp/sources.lst"
status=0
for ts in app/translations/*.ts; do
  cp "$ts" "$tmp/"
  "$LUPDATE" -silent -no-obsolete -locations none -I . "@$tmp/sources.lst" -ts "$tmp/$(basename "$ts")"
  missing=$(python3 - "$tmp/$(basename "$ts")" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for context in root.iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        t = message.find("translation")
        if t is None or t.get("type") in ("unfinished", "vanished", "obsolete") or not (
            (t.text or "").strip() or t.findall("numerusform")):
            print(f"  {name}: {message.findtext('source')!r}")
PY
)
  if [ -n "$missing" ]; then
    echo "$(basename "$ts") lacks these texts:"
    echo "$missing"
    status=1
  fi
done
[ "$status" = 0 ] && echo "Both catalogs hold every text of the window."
exit "$status"
