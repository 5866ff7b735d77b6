#!/usr/bin/env bash
# The workbook's lots sheet against the same workbook without it: r20-report
# writes the month demo plant's last 30 production days to XLSX alone, with
# and without --xlsx-lots, in alternated runs, and the medians of the whole
# runs are compared; the goal is the lots within 1.5 times the run without
# them (the lots of every exits row are read in one statement). Builds in
# Release and makes the demo plant once, as bench-month-report.sh.
#   scripts/bench-xlsx-lots.sh [RUNS=5]       (BUILD=build/asan to measure a sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
source scripts/bench-month-plant.sh
month_plant r20-report r20_desossa_run_bench

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run_bench_month "$out"

report() { "$tools/r20-report/r20-report" --settings "$PLANT/connection.txt" --production "$month" --quiet "$@"; }
whole() { local t0 t1; t0=$(date +%s%N); report "$@" 2>"$out/t" || { cat "$out/t" >&2; exit 1; }; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
: >"$out/plain"; : >"$out/lots"
for ((i = 1; i <= RUNS; ++i)); do
  whole --xlsx "$out/plain.xlsx" >>"$out/plain"
  whole --xlsx "$out/lots.xlsx" --xlsx-lots >>"$out/lots"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
grep '^R20 month run' "$out/run_bench"
echo "median of $RUNS alternated runs; workbooks $(stat -c %s "$out/plain.xlsx") and $(stat -c %s "$out/lots.xlsx") bytes; load $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v p="$(median <"$out/plain")" -v l="$(median <"$out/lots")" 'BEGIN {
  printf "workbook without lots      %8.0f ms\n", p
  printf "workbook with --xlsx-lots  %8.0f ms\n", l
  printf "ratio lots / without       %8.2f (goal <= 1.50)\n", l / p }'
