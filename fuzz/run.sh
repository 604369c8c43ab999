#!/usr/bin/env bash
# Builds the fuzzing harnesses with clang and runs each for SECONDS (default 60) from the
# seed corpus in fuzz/corpus/<harness>/. New inputs go to a working corpus in the build
# folder, never into the repository; a crash leaves its input in
# <build>/fuzz/artifacts/<harness>/ and makes the script exit non-zero.
#   fuzz/run.sh SECONDS [harness...]
set -uo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
HARNESSES=("$@")
if ((${#HARNESSES[@]} == 0)); then
  HARNESSES=(comment_file_fuzz project_record_fuzz ticks_fuzz notes_fuzz json_layout_fuzz)
fi
BUILD_DIR="${QUILLERY_FUZZ_BUILD_DIR:-build-fuzz}"

need=()
for p in clang libclang-rt-14-dev cmake ninja-build qt6-base-dev nlohmann-json3-dev libmupdf-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DQUILLERY_FUZZ=ON >/dev/null || exit 1
cmake --build "$BUILD_DIR" -j2 --target "${HARNESSES[@]}" || exit 1

status=0
summary=()
for h in "${HARNESSES[@]}"; do
  work="$BUILD_DIR/fuzz/work/$h"
  artifacts="$BUILD_DIR/fuzz/artifacts/$h"
  mkdir -p "$work" "$artifacts"
  log="$BUILD_DIR/fuzz/$h.log"
  echo "== $h for ${SECONDS_EACH}s"
  # Leaks of Qt's and MuPDF's process-wide state are not faults of a reader.
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$BUILD_DIR/fuzz/$h" "$work" "fuzz/corpus/$h" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    status=1
    summary+=("$h: FAILED after ${runs:-?} executions; see $log and $artifacts/")
    tail -30 "$log"
  else
    summary+=("$h: ${runs:-?} executions in ${SECONDS_EACH}s, no fault")
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
