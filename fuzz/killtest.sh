#!/usr/bin/env bash
# Kill safety of the comment file and the notes file: runs the real main window
# (offscreen, fuzz/killtest_driver.cpp) placing and editing points and notes, kills it with
# SIGKILL at a random moment, and checks that both files still read, are in their file
# form, and hold every change whose save had completed. The killed window's document lock
# stays behind; the next round's start must take it over, not open the document read-only.
# Repeats KILLS times (default 200).
#   fuzz/killtest.sh [KILLS]
# Prints "kills N lost M corrupt K read-only R"; exits non-zero when anything was lost or
# corrupt, or a start was kept read-only.
set -uo pipefail
cd "$(dirname "$0")/.."
KILLS="${1:-200}"
BUILD_DIR="${QUILLERY_BUILD_DIR:-build}"

# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DQUILLERY_FUZZ=ON ${QUILLERY_CMAKE_ARGS:-} >/dev/null || exit 1
cmake --build "$BUILD_DIR" -j2 --target killtest_driver >/dev/null || exit 1
DRIVER="$BUILD_DIR/fuzz/killtest_driver"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

kills=0 lost=0 corrupt=0 crashed=0 saves=0 early=0 readonly=0 left=0
for ((i = 1; i <= KILLS; i++)); do
  : >"$WORK/journal.txt"
  "$DRIVER" run "$WORK" "$i" >"$WORK/journal.txt" 2>"$WORK/stderr.txt" &
  pid=$!
  # A random moment between 0.2 s and 2.2 s after the start: some land in start-up and
  # the first load, most in the middle of the edits and their saves.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.2 + 2.0 * r / 32768 }')"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
    status=$?
    echo "round $i: the driver ended by itself:" >&2
    tail -5 "$WORK/stderr.txt" >&2
    if [ "$status" -eq 3 ]; then
      readonly=$((readonly + 1))
    else
      crashed=$((crashed + 1))
    fi
    continue
  fi
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  kills=$((kills + 1))
  done_here=$(grep -c '^KT SAVED' "$WORK/journal.txt" || true)
  saves=$((saves + done_here))
  left=$((left + $(grep -c '^KT LOCK-LEFT' "$WORK/journal.txt" || true)))
  [ "$done_here" -eq 0 ] && early=$((early + 1))
  result="$("$DRIVER" check "$WORK" 2>&1)"
  case $? in
    0) ;;
    1) lost=$((lost + ${result#lost })); echo "round $i: $result" >&2 ;;
    *) corrupt=$((corrupt + 1)); echo "round $i: $result" >&2 ;;
  esac
done
saved=$(grep -c '^P \|^N ' "$WORK/baseline.txt" 2>/dev/null || echo 0)
echo "kills $kills lost $lost corrupt $corrupt read-only $readonly"
echo "($saves saves completed in all; $early kills fell before the first save; the files held" \
  "$saved point and note texts at the end; $left starts found the killed window's lock and" \
  "took it over; the driver ended by itself $crashed times)"
[ "$lost" -eq 0 ] && [ "$corrupt" -eq 0 ] && [ "$crashed" -eq 0 ] && [ "$readonly" -eq 0 ]
