#!/usr/bin/env bash
# The month report end to end: r20-report writes the R20 report of the month
# demo plant's last 30 production days to PDF (the whole process), against the
# same translated statements with the same staging rows and binds in the
# sqlite3 shell on the same file (written by r20_desossa_run_bench) plus the
# engine's time to paint and write the same pages (r20-report's output phase).
# Builds in Release, makes the demo plant once (kept in the build folder), runs
# both alternately and prints the medians: the whole run, its phases
# (r20-report --timings: staging, queries, generation, output), the time from
# the process's start to the first page, the shell, and the ratio
# run / (shell + output).
#   scripts/bench-month-report.sh [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
source scripts/bench-month-plant.sh
month_plant r20-report r20-sql r20_desossa_run_bench r20_sqlite_functions

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The month and the shell's statements, as the run binds them.
run_bench_month "$out"
shell_functions=$(ls "$BUILD"/plugin/r20_sqlite_functions.so)
plant_db=$PLANT/plant.db

now() { date +%s%N; }
: >"$out/report"; : >"$out/shell"
for ((i = 1; i <= RUNS; ++i)); do
  t0=$(now)
  "$tools/r20-report/r20-report" --settings "$PLANT/connection.txt" --production "$month" \
    --output "$out/month.pdf" --quiet --timings 2>"$out/timings" || { cat "$out/timings" >&2; exit 1; }
  t1=$(now)
  # "tempos (ms): listas S, consultas Q, geração G, saída O, primeira página F, planilha P"
  phases=$(sed -n 's/.*listas \([0-9.]*\), consultas \([0-9.]*\), geração \([0-9.]*\), saída \([0-9.]*\), primeira página \([0-9.]*\).*/\1 \2 \3 \4 \5/p' "$out/timings")
  echo "$(( (t1 - t0) / 1000000 )) $phases" >>"$out/report"
  t0=$(now)
  printf '.load %s\n.read %s\n' "$shell_functions" "$out/statements.sql" \
    | sqlite3 -readonly "$plant_db" >/dev/null 2>"$out/shell_err"
  t1=$(now)
  if grep -q -i 'error' "$out/shell_err"; then cat "$out/shell_err" >&2; exit 1; fi
  echo "$(( (t1 - t0) / 1000000 ))" >>"$out/shell"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { cut -d' ' -f"$1" "$2" | median; }
pages=$(pdfinfo "$out/month.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
grep '^R20 month run' "$out/run_bench"
echo "r20-report to PDF, $pages pages, median of $RUNS runs, alternated with the sqlite3 shell"
awk -v run="$(col 1 "$out/report")" -v st="$(col 2 "$out/report")" -v q="$(col 3 "$out/report")" \
    -v g="$(col 4 "$out/report")" -v o="$(col 5 "$out/report")" -v f="$(col 6 "$out/report")" \
    -v sh="$(median <"$out/shell")" 'BEGIN {
  printf "r20-report, whole process  %8.0f ms   first page %6.0f ms\n", run, f
  printf "  staging                  %8.0f ms\n", st
  printf "  queries                  %8.0f ms\n", q
  printf "  generation               %8.0f ms\n", g
  printf "  PDF                      %8.0f ms\n", o
  printf "  the rest (start, login)  %8.0f ms\n", run - st - q - g - o
  printf "sqlite3 shell, statements  %8.0f ms\n", sh
  printf "ratio run / (shell + PDF)  %8.2f\n", run / (sh + o) }'
