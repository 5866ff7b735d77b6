#!/usr/bin/env bash
# The month report's data as a workbook against the PDF output phase of the
# same report: r20-report writes the month demo plant's last 30 production
# days to PDF and XLSX in one run, as a user who wants both does (the
# workbook then writes the entries the pages read), and the medians of the
# PDF phase ("saída") and of the workbook ("planilha") are compared; the goal
# is a workbook within 1.2 times the PDF. Whole runs of PDF alone and of XLSX
# alone (which reads the entries itself) alternate with them, for reference.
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
: >"$out/pdf"; : >"$out/xlsx"; : >"$out/pdf_run"; : >"$out/xlsx_run"
whole() { local t0 t1; t0=$(date +%s%N); report "$@" 2>"$out/t" || { cat "$out/t" >&2; exit 1; }; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
for ((i = 1; i <= RUNS; ++i)); do
  report --output "$out/month.pdf" --xlsx "$out/month.xlsx" 2>"$out/t" || { cat "$out/t" >&2; exit 1; }
  phase saída "$out/t" >>"$out/pdf"
  phase planilha "$out/t" >>"$out/xlsx"
  whole --output "$out/alone.pdf" >>"$out/pdf_run"
  whole --xlsx "$out/alone.xlsx" >>"$out/xlsx_run"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pages=$(pdfinfo "$out/month.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
grep '^R20 month run' "$out/run_bench"
echo "median of $RUNS alternated runs: PDF $pages pages, workbook $(stat -c %s "$out/month.xlsx") bytes; load $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v p="$(median <"$out/pdf")" -v x="$(median <"$out/xlsx")" \
    -v pr="$(median <"$out/pdf_run")" -v xr="$(median <"$out/xlsx_run")" 'BEGIN {
  printf "PDF output phase           %8.0f ms\n", p
  printf "workbook after the pages   %8.0f ms\n", x
  printf "ratio workbook / PDF       %8.2f (goal <= 1.20)\n", x / p
  printf "whole run, PDF alone       %8.0f ms\n", pr
  printf "whole run, XLSX alone      %8.0f ms (ratio %.2f)\n", xr, xr / pr }'
