#!/usr/bin/env bash
# The report engine against the floor and the peer: ../shared/bench/pdf_floor
# draws the same pages straight with QPainter on QPdfWriter, and
# ../shared/bench/reportlab_floor.py draws them with ReportLab's canvas in
# Python (python3-reportlab). Builds the two C++ programs in Release (the floor
# out of the tree), runs the three alternately, and prints the medians of
# processor time (user + system), wall time and peak resident memory (whole
# process, /usr/bin/time), the ratios, the machine's load before and after,
# and the size of the page model the preview keeps.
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
PEER=${PEER:-$FLOOR_SRC/../reportlab_floor.py}
# Debian's python3-reportlab is installed for the system's interpreter.
PYTHON=${PYTHON:-/usr/bin/python3}
BUILD=${BUILD:-build/release}
FLOOR_BUILD=${FLOOR_BUILD:-build/pdf_floor}
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi

[ -f "$FLOOR_SRC/main.cpp" ] || { echo "floor program not found in $FLOOR_SRC" >&2; exit 1; }
[ -f "$PEER" ] || { echo "ReportLab program not found at $PEER" >&2; exit 1; }
"$PYTHON" -c 'import reportlab' 2>/dev/null \
  || { echo "$PYTHON lacks ReportLab: run scripts/install-deps.sh (python3-reportlab)" >&2; exit 1; }
# ccache when it is installed; without it, a launcher left in the cache by an earlier run is cleared.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$FLOOR_SRC" -B "$FLOOR_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$FLOOR_BUILD" >/dev/null
# A release tree configured without benchmarks (as CI leaves it) gets them.
build_type=()
[ -f "$BUILD/CMakeCache.txt" ] || build_type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S . -B "$BUILD" -G Ninja "${build_type[@]}" -DR20_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j2 --target report-engine-bench >/dev/null
ENGINE=$BUILD/bench/platform/report/report-engine-bench

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One measured run appends "cpu-seconds wall-seconds kilobytes" of the whole process.
measure() {
  local into=$1
  shift
  /usr/bin/time -f '%U %S %e %M' -o "$out/time" "$@" >"$out/stdout" 2>&1 \
    || { cat "$out/stdout" "$out/time" >&2; exit 1; }
  awk '{ print $1 + $2, $3, $4 }' "$out/time" >>"$into"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$2" "$out/$1" | median; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$out/floor"; : >"$out/engine"; : >"$out/peer"
for ((i = 1; i <= RUNS; ++i)); do
  measure "$out/floor" "$FLOOR_BUILD/pdf_floor" "$PAGES" "$out/floor.pdf"
  measure "$out/engine" "$ENGINE" --pages "$PAGES" --pdf "$out/engine.pdf" "$@"
  measure "$out/peer" "$PYTHON" "$PEER" "$PAGES" "$out/peer.pdf"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
echo "$PAGES pages to PDF, median of $RUNS runs each, alternated; $(nproc) cores," \
  "load average $load_before before, $load_after after"
printf '%-10s %9s %9s %12s  %s\n' "" "cpu s" "wall s" "peak RSS MB" "pages"
for who in floor engine peer; do
  printf '%-10s %9.2f %9.2f %12.1f  %s\n' "$who" "$(column_median "$who" 1)" "$(column_median "$who" 2)" \
    "$(awk -v kb="$(column_median "$who" 3)" 'BEGIN { print kb / 1024 }')" "$(pages_of "$out/$who.pdf")"
done
ratio() {
  awk -v a="$(column_median "$1" "$3")" -v b="$(column_median "$2" "$3")" 'BEGIN { printf "%.2f", a / b }'
}
echo "(peer: ReportLab, Python)"
for pair in "engine floor" "engine peer" "peer floor"; do
  set -- $pair
  printf 'ratio %-15s cpu %5s   wall %5s\n' "$1 / $2" "$(ratio "$1" "$2" 1)" "$(ratio "$1" "$2" 2)"
done
"$ENGINE" --pages "$PAGES" --model
