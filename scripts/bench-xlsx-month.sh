#!/usr/bin/env bash
# The month report's data as a workbook against the PDF output phase of the
# same report: r20-report writes the month demo plant's last 30 production
# days once to PDF and once to XLSX, alternately, and the medians of the PDF
# phase ("saída") and of the workbook ("planilha", its entries queries
# included) are compared; the goal is a workbook within 1.2 times the PDF.
# Builds in Release and makes the demo plant once, as bench-month-report.sh.
#   scripts/bench-xlsx-month.sh [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
source scripts/bench-month-plant.sh
month_plant r20-report r20_desossa_run_bench

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run_bench_month "$out"

report() { "$tools/r20-report/r20-report" --settings "$PLANT/connection.txt" --production "$month" --quiet --timings "$@"; }
# "tempos (ms): listas S, consultas Q, geração G, saída O, primeira página F, planilha P"
phase() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" "$2"; }
: >"$out/pdf"; : >"$out/xlsx"
for ((i = 1; i <= RUNS; ++i)); do
  report --output "$out/month.pdf" 2>"$out/t" || { cat "$out/t" >&2; exit 1; }
  phase saída "$out/t" >>"$out/pdf"
  report --xlsx "$out/month.xlsx" 2>"$out/t" || { cat "$out/t" >&2; exit 1; }
  phase planilha "$out/t" >>"$out/xlsx"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pages=$(pdfinfo "$out/month.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
grep '^R20 month run' "$out/run_bench"
echo "median of $RUNS alternated runs: PDF $pages pages, workbook $(stat -c %s "$out/month.xlsx") bytes"
awk -v p="$(median <"$out/pdf")" -v x="$(median <"$out/xlsx")" 'BEGIN {
  printf "PDF output phase           %8.0f ms\n", p
  printf "workbook (entries queries) %8.0f ms\n", x
  printf "ratio workbook / PDF       %8.2f (goal <= 1.20)\n", x / p }'
