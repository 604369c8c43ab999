#!/usr/bin/env bash
# The rendering and find benchmarks. Installs what is missing, builds a Release tree, fetches
# four documents that ship in Debian packages into bench/data/ (no PDFs in the repository) and
# prints one "FIGURE DOCUMENT VALUE" line per figure and document (first_view_ratio
# debian-reference 0.706), medians of 3 runs, after a table for people. The figures:
# first_view_ratio, zoom_view_ratio, gui_block_ms and peak_rss_mb (bench/render_bench.cpp).
# find_ratio (bench/find_bench.cpp) is the time to find every hit of a common word in the
# whole document, as the find bar does, divided by the time of
# `mutool draw -q -F txt -o /dev/null` of the document in the same run.
# txt_open_s (text-10000-lines), docx_convert_s and docx_reopen_ratio (docx-30-pages)
# (bench/open_bench.cpp) are the seconds to lay out and open a text of 10,000 lines, the
# seconds LibreOffice takes to convert a Word document of about 30 pages, and the time to open
# that document again from its kept conversion divided by the time to open the same PDF
# directly (target: 1.1 at most). Documents made at run time; the docx figures need
# LibreOffice (libreoffice-writer-nogui).
# open_2000_points_block_ms, customer_report_block_ms, sheet_export_block_ms and
# import_block_ms (project-2000, bench/project_bench.cpp) are the longest times the window's
# event loop did not turn while a project of 40 documents made at run time opens its document
# of 2,000 points, writes the customer report, exports the resolution sheet and imports a
# returned sheet answering every point (target: 50 ms at most each).
#
#   bash bench/run.sh [--no-build] [RUNS [DOCUMENT...]]
#
# DOCUMENT: debian-reference, cea-manual, circuit-macros, refman, text-10000-lines,
# docx-30-pages, project-2000 (default: all).
#
# revision_compare_ratio (debian-reference, refman) (bench/revision_bench.cpp) is the time to
# read and compare two revisions of the document made at run time (its text laid out, and
# edited: a clause inserted early, sentences reworded, a clause removed, a clause moved)
# divided by `mutool draw -F txt` of both; carry_points_s the seconds to place 500 points
# after the comparison; revision_gui_block_ms and revision_peak_rss_mb the window's longest
# block and its peak memory while it compares them.
#
# Build directory: $QUILLERY_BUILD_DIR, default build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
RUNS="${1:-3}"
shift || true
BUILD_DIR="${QUILLERY_BUILD_DIR:-build-bench}"
DATA=bench/data
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# mutool draw is the reference rasteriser and text extractor.
if ! command -v mutool >/dev/null; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mupdf-tools
fi

if [ "$build" = 1 ]; then
  QUILLERY_BUILD_DIR="$BUILD_DIR" QUILLERY_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release" bash scripts/build.sh
  cmake --build "$BUILD_DIR" --target render_bench find_bench open_bench project_bench revision_bench
fi

# fetch PACKAGE PATH-INSIDE-PACKAGE NAME-IN-DATA
fetch() {
  local package="$1" inside="$2" name="$3"
  [ -f "$DATA/$name" ] && return 0
  mkdir -p "$DATA/debs" "$DATA/root"
  if ! ls "$DATA/debs/${package}"_*.deb >/dev/null 2>&1; then
    if ! (cd "$DATA/debs" && apt-get download "$package"); then
      $SUDO apt-get update -qq
      (cd "$DATA/debs" && apt-get download "$package")
    fi
  fi
  dpkg-deb -x "$(ls "$DATA/debs/${package}"_*.deb | head -n1)" "$DATA/root"
  cp -L "$DATA/root/$inside" "$DATA/$name"
}

fetch debian-reference-en usr/share/debian-reference/debian-reference.en.pdf debian-reference.en.pdf
fetch rocketcea "usr/lib/python3/dist-packages/rocketcea/sphinx_html/_static/CEA_User_Manual_(NASA_RP-1311).pdf" \
  "CEA_User_Manual_(NASA_RP-1311).pdf"
fetch circuit-macros usr/share/doc/circuit-macros/examples/examples.pdf examples.pdf
fetch r-doc-pdf usr/share/R/doc/manual/refman.pdf refman.pdf

"$BUILD_DIR/bench/render_bench" run "$DATA" "$RUNS" "$@"
"$BUILD_DIR/bench/find_bench" run "$DATA" "$RUNS" "$@"
"$BUILD_DIR/bench/open_bench" run "$RUNS" "$@"
if [ "$#" -eq 0 ] || [[ " $* " == *" project-2000 "* ]]; then
  "$BUILD_DIR/bench/project_bench" run "$RUNS"
fi
"$BUILD_DIR/bench/revision_bench" run "$DATA" "$RUNS" "$@"
