#!/usr/bin/env bash
# The report engine against the floor: ../shared/bench/pdf_floor draws the
# same pages straight with QPainter on QPdfWriter. Builds both in Release
# (the floor out of the tree), runs them alternately, and prints the medians
# of wall time and peak resident memory (whole process, /usr/bin/time -v),
# their ratio, and the size of the page model the preview keeps.
#   scripts/bench-engine-vs-floor.sh [PAGES=1000] [RUNS=5] [ENGINE OPTIONS, e.g. --kept]
set -euo pipefail
cd "$(dirname "$0")/.."
PAGES=${1:-1000}
RUNS=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
# The floor sits beside the checkout (../shared), or beside its worktree folder.
if [ -z "${FLOOR_SRC:-}" ]; then
  for d in ../shared/bench/pdf_floor ../../shared/bench/pdf_floor; do
    if [ -f "$d/main.cpp" ]; then FLOOR_SRC=$d; break; fi
  done
fi
FLOOR_SRC=${FLOOR_SRC:-../shared/bench/pdf_floor}
BUILD=${BUILD:-build/release}
FLOOR_BUILD=${FLOOR_BUILD:-build/pdf_floor}
export QT_QPA_PLATFORM=offscreen

[ -f "$FLOOR_SRC/main.cpp" ] || { echo "floor program not found in $FLOOR_SRC" >&2; exit 1; }
cmake -S "$FLOOR_SRC" -B "$FLOOR_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$FLOOR_BUILD" >/dev/null
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_BENCH=ON \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
fi
ninja -C "$BUILD" -j2 report-engine-bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One measured run: "seconds kilobytes" of the whole process.
measure() {
  /usr/bin/time -v -o "$out/time" "$@" >"$out/stdout" 2>&1 || { cat "$out/stdout" "$out/time" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 } END { print s, kb }' "$out/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$out/floor"; : >"$out/engine"
for ((i = 1; i <= RUNS; ++i)); do
  measure "$FLOOR_BUILD/pdf_floor" "$PAGES" "$out/floor.pdf" >>"$out/floor"
  measure "$BUILD/bench/platform/report/report-engine-bench" --pages "$PAGES" --pdf "$out/engine.pdf" "$@" >>"$out/engine"
done
floor_s=$(cut -d' ' -f1 "$out/floor" | median);  floor_kb=$(cut -d' ' -f2 "$out/floor" | median)
engine_s=$(cut -d' ' -f1 "$out/engine" | median); engine_kb=$(cut -d' ' -f2 "$out/engine" | median)
pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
echo "$PAGES pages to PDF, median of $RUNS runs each, alternated"
awk -v fs="$floor_s" -v fk="$floor_kb" -v es="$engine_s" -v ek="$engine_kb" -v fp="$(pages_of "$out/floor.pdf")" -v ep="$(pages_of "$out/engine.pdf")" 'BEGIN {
  printf "floor   %7.2f s  peak RSS %6.1f MB  (%s pages)\n", fs, fk / 1024, fp
  printf "engine  %7.2f s  peak RSS %6.1f MB  (%s pages)\n", es, ek / 1024, ep
  printf "ratio   %7.2f    time engine / floor\n", es / fs }'
"$BUILD/bench/platform/report/report-engine-bench" --pages "$PAGES" --model
