#!/usr/bin/env bash
# The installed program. Installs the build into a temporary DESTDIR under the prefix /usr,
# checks the installed files and validates the desktop entry and the AppStream metadata.
# Then, as the unprivileged user nobody (setpriv, which needs root), with a HOME and
# XDG_STATE_HOME of its own:
#  1. the installed program starts in a real X server with a PDF on its command line, shows
#     the window and the document, writes its log into the state folder, finds the
#     installed manual, and exits 0 when closed through the close question;
#  2. with a document that cannot be opened on its command line, the window stays and
#     closes normally;
#  3. the same executable copied into a writable folder keeps its log beside itself.
# Exits 77 (skipped) after the install checks when it cannot start a program as nobody.
set -euo pipefail
build="$1"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
dest="$work/dest"

# ---- the installed files --------------------------------------------------------------
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/quillery
usr/share/applications/nl.yxler.Quillery.desktop
usr/share/icons/hicolor/scalable/apps/quillery.svg
usr/share/man/man1/quillery.1
usr/share/metainfo/nl.yxler.Quillery.metainfo.xml
usr/share/quillery/manual_E_V2.04.md"
actual=$(cd "$dest" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$actual"
[ -x "$dest/usr/bin/quillery" ] || fail "the program is not executable"
desktop-file-validate "$dest/usr/share/applications/nl.yxler.Quillery.desktop" ||
  fail "desktop entry"
grep -qx 'Exec=quillery %f' "$dest/usr/share/applications/nl.yxler.Quillery.desktop" ||
  fail "desktop entry Exec"
appstreamcli validate --no-net "$dest/usr/share/metainfo/nl.yxler.Quillery.metainfo.xml" ||
  fail "AppStream metadata"
echo "installed files and metadata: ok"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null ||
  ! getent passwd nobody >/dev/null || ! getent group nogroup >/dev/null; then
  echo "SKIP: starting the installed program as nobody needs root, setpriv and the user" \
    "nobody with the group nogroup (running as $(id -un))"
  exit 77
fi

# ---- nobody's folders and a document of one blue A4 page --------------------------------
for d in home state runtime docs portable; do mkdir -m 700 "$work/$d"; done
content="0 0 1 rg 0 0 595 842 re f"
objects=("<< /Type /Catalog /Pages 2 0 R >>"
  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>"
  "<< /Length ${#content} >>
stream
$content
endstream")
pdf="%PDF-1.4"$'\n'
offsets=()
for i in "${!objects[@]}"; do
  offsets+=("${#pdf}")
  pdf+="$((i + 1)) 0 obj"$'\n'"${objects[$i]}"$'\n'"endobj"$'\n'
done
xref=${#pdf}
pdf+="xref"$'\n'"0 5"$'\n'"0000000000 65535 f "$'\n'
for o in "${offsets[@]}"; do pdf+="$(printf '%010d 00000 n ' "$o")"$'\n'; done
pdf+="trailer"$'\n'"<< /Size 5 /Root 1 0 R >>"$'\n'"startxref"$'\n'"$xref"$'\n'"%%EOF"$'\n'
printf '%s' "$pdf" >"$work/docs/blue page.pdf"
chown -R nobody:nogroup "$work/home" "$work/state" "$work/runtime" "$work/docs" "$work/portable"

nobody_env=(HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/home/.config"
  XDG_RUNTIME_DIR="$work/runtime")
drop=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# On the X server of the test: no offscreen platform, no X authority file of root's.
as_nobody=(env -u QT_QPA_PLATFORM -u XAUTHORITY -u SESSION_MANAGER "${nobody_env[@]}" "${drop[@]}")
state_log="$work/state/quillery/debug_log.txt"
manual="$dest/usr/share/quillery/manual_E_V2.04.md"

# ---- 1 and 2: the installed program in a real X server ------------------------------------
inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -euo pipefail
work="$1"; dest="$2"; state_log="$3"; shift 3
as_nobody=("$@")
fail() { echo "FAIL: $*" >&2; exit 1; }

# The main window of process $1, once it is there.
main_window() {
  local wid=""
  for _ in $(seq 1 150); do
    wid=$(xdotool search --name "^Quillery --- version E 2.04     by Yxler$" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    kill -0 "$1" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no window appeared"
  echo "$wid"
}

# Waits for a window titled exactly $1 and gives it the keyboard.
focus_window_named() {
  local wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no window \"$1\" appeared"
  sleep 0.3
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# "Close" in the menu "Acties", from the keyboard.
close_from_menu() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --window "$1" alt+a
  sleep 0.5
  xdotool key Up Return
}

# Waits for process $1 to end and fails unless its status is 0.
expect_exit_0() {
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$1" 2>/dev/null; then kill "$1"; fail "the window did not close"; fi
  local status=0
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# The share of the screen's pixels that are the document's blue.
blue_share() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 10% -fill black +opaque "#0000ff" -fill white -opaque "#0000ff" \
    -format "%[fx:mean]" info:
}

cd "$work"
"${as_nobody[@]}" "$dest/usr/bin/quillery" "$work/docs/blue page.pdf" >"$work/out1.txt" 2>&1 &
pid=$!
wid=$(main_window $pid)
shown=""
for _ in $(seq 1 100); do
  share=$(blue_share)
  if awk -v s="$share" 'BEGIN { exit !(s > 0.05) }'; then shown=yes; break; fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the document is not shown (blue share $share)"
echo "document shown: $share of the screen"
sleep 0.5
close_from_menu "$wid"
# A document is open: the close question comes. Save is its default button; the save
# dialog that follows is cancelled, and the close goes ahead.
focus_window_named "Close"
xdotool key Return
focus_window_named "Save as"
xdotool key Escape
expect_exit_0 $pid
echo "closed with status 0"

# A document that cannot be opened: the window stays, and closes at once.
records_before=$(grep -c "^CRITICAL:root:Unhandled crash" "$state_log" || true)
"${as_nobody[@]}" "$dest/usr/bin/quillery" "$work/docs/missing.pdf" >"$work/out2.txt" 2>&1 &
pid=$!
wid=$(main_window $pid)
# The failure takes the way a failed "Open PDF" takes: a record of it in the log, or a box.
handled=""
for _ in $(seq 1 100); do
  records=$(grep -c "^CRITICAL:root:Unhandled crash" "$state_log" || true)
  boxes=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$wid" | wc -l || true)
  if [ "$records" -gt "$records_before" ] || [ "$boxes" -gt 0 ]; then handled=yes; break; fi
  sleep 0.2
done
[ -n "$handled" ] || fail "the failed open left no trace"
kill -0 $pid 2>/dev/null || fail "the program ended after the failed open"
if [ "$boxes" -gt 0 ]; then
  xdotool key Escape
  sleep 0.5
fi
close_from_menu "$wid"
expect_exit_0 $pid
echo "failed open: the window stayed and closed with status 0"
INNER
xvfb-run -a -s "-screen 0 1400x900x24 -ac" bash "$inner" "$work" "$dest" "$state_log" \
  "${as_nobody[@]}" || { cat "$work"/out*.txt 2>/dev/null; fail "the installed program"; }

[ -f "$state_log" ] || fail "no log in the state folder"
[ ! -e "$dest/usr/bin/debug_log.txt" ] || fail "a log beside the installed program"
[ "$(stat -c %U "$state_log")" = nobody ] || fail "the log is not nobody's"
[ "$(stat -c %a "$work/state/quillery")" = 700 ] || fail "the state folder is not private"
[ "$(grep -cFx "INFO:root:Manual found at: $manual" "$state_log")" -eq 2 ] ||
  fail "expected two records of the installed manual: $(cat "$state_log")"
echo "log in the state folder, installed manual found: ok"

# ---- 3: the same executable in a writable folder ---------------------------------------------
cp "$dest/usr/bin/quillery" "$work/portable/quillery"
chown nobody:nogroup "$work/portable/quillery"
state_before=$(cat "$state_log")
(cd "$work" && exec env "${nobody_env[@]}" QT_QPA_PLATFORM=offscreen "${drop[@]}" \
  "$work/portable/quillery" >"$work/out3.txt" 2>&1) &
pid=$!
beside="$work/portable/debug_log.txt"
for _ in $(seq 1 100); do
  grep -q ":root:Manual" "$beside" 2>/dev/null && break
  sleep 0.2
done
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
[ "$(cat "$beside" 2>/dev/null)" = "ERROR:root:Manual NOT found at: $work/portable/manual_E_V2.04.md" ] ||
  fail "log beside the portable copy: $(cat "$beside" 2>/dev/null)"
[ "$(cat "$state_log")" = "$state_before" ] || fail "the portable copy wrote into the state folder"
echo "portable copy keeps its log beside itself: ok"
echo "1 passed, 0 failed"
