#!/usr/bin/env bash
# Starts the real program in a real X server, waits for its window, checks that it opened at
# 1200 x 800 and that the debug log gained exactly one manual record, and closes the window
# through its "Close" menu entry.
set -euo pipefail
exe="$1"
base="$(dirname "$exe")"
log="$base/debug_log.txt"
title="Quillery --- version E 2.04     by Yxler"

# The user's own configuration (the recent project folders) is not read.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"

count_records() { grep -c -E '^(INFO:root:Manual found at: |ERROR:root:Manual NOT found at: )' "$log" 2>/dev/null || true; }
before=$(count_records)

inner=$(mktemp)
cat >"$inner" <<INNER
set -euo pipefail
env -u QT_QPA_PLATFORM "$exe" >/dev/null 2>&1 &
pid=\$!
for i in \$(seq 1 100); do
  wid=\$(xdotool search --name "Quillery --- version" 2>/dev/null | head -1 || true)
  [ -n "\$wid" ] && break
  sleep 0.2
done
[ -n "\$wid" ] || { echo "no window appeared"; kill \$pid; exit 1; }
xwininfo -id "\$wid" | grep -q "$title" || { echo "wrong title"; kill \$pid; exit 1; }
size=\$(xwininfo -id "\$wid" | awk '/Width:/{w=\$2} /Height:/{h=\$2} END{print w"x"h}')
echo "window \$size"
[ "\$size" = "1200x800" ] || { echo "the window should open at 1200x800"; kill \$pid; exit 1; }
sleep 0.5
xdotool windowfocus --sync "\$wid" || true
xdotool key --window "\$wid" alt+a
sleep 0.5
xdotool key Up Return
for i in \$(seq 1 50); do
  kill -0 \$pid 2>/dev/null || break
  sleep 0.2
done
if kill -0 \$pid 2>/dev/null; then echo "window did not close"; kill \$pid; exit 1; fi
wait \$pid
INNER
xvfb-run -a -s "-screen 0 1400x900x24" bash "$inner"
rm -f "$inner"

after=$(count_records)
if [ "$((after - before))" -ne 1 ]; then
  echo "expected one new manual record, got $((after - before))"
  exit 1
fi
echo "1 passed, 0 failed"
