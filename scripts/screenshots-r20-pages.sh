#!/usr/bin/env bash
# Pictures of the R20 report's pages into docs/screenshots/:
#   r20_page1.png          page one of the small demo plant's report (the golden file's report)
#   r20_continuation.png   the same report's first page on which an order continues from the page before
# Usage: scripts/screenshots-r20-pages.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$BUILD" -j2 --target r20_desossa_pages_pictures
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp" \
  "$BUILD/tests/reports/rastreabilidade_sintese_desossa/pages/r20_desossa_pages_pictures" "$OUT"
mkdir -p "$ROOT/docs/screenshots"
pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$OUT/small.pdf" "$ROOT/docs/screenshots/r20_page1"
pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$OUT/continuation.pdf" "$ROOT/docs/screenshots/r20_continuation"
