#!/usr/bin/env bash
# Screenshots of the two search dialogs, taken under Xvfb into docs/screenshots/:
#   search_pesquisa_global7.png          the search dialog after a search and a title click
#   search_pesquisa_global7_report.png   the multi-selection dialog with ticks and inactive rows
# Usage: scripts/screenshots-search.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$BUILD" -j2 --target search_screenshots
mkdir -p "$ROOT/docs/screenshots"
QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp" \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$BUILD/tests/search/search_screenshots" "$ROOT/docs/screenshots"
