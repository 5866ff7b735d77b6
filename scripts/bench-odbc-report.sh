#!/usr/bin/env bash
# The month report through the SQLite ODBC driver ("sqlite" dialect, the
# plant's SQL functions loaded as the driver's extension) against the embedded
# driver on the same plant file: r20-report writes the month demo plant's last
# 30 production days to PDF, the two runs alternated, and the medians of the
# whole process with their ratio (the goal: ODBC at most 1.3 times embedded).
# Builds in Release and makes the demo plant once, as bench-month-report.sh.
#   scripts/bench-odbc-report.sh [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
source scripts/bench-month-plant.sh
month_plant r20-report r20-sql r20_sqlite_functions
driver=$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -1)
[ -n "$driver" ] || { echo "the SQLite ODBC driver is missing: run scripts/install-deps.sh" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The same login and role; only the server name and the dialect differ.
umask 077
sed "s|^SERVER NAME=.*|SERVER NAME=odbc:Driver=$driver;Database=$(realpath "$PLANT/plant.db")|" \
  "$PLANT/connection.txt" >"$out/connection-odbc.txt"
{ grep -v '^SQL DIALECT' "$PLANT/r20.conf"; echo 'SQL DIALECT=sqlite'; } >"$out/r20-odbc.conf"

# The month: the last 30 days up to the plant's latest production date.
last=$(R20_CONFIG=$PLANT/r20.conf "$tools/r20-sql/r20-sql" --settings "$PLANT/connection.txt" \
  "SELECT TO_CHAR(MAX(DATA_PRODUCAO), 'DD/MM/YYYY') D FROM QUELM_PCP.ITEM_TABELA_PCP" | tail -1)
first=$(date -d "$(echo "$last" | awk -F/ '{ print $3 "-" $2 "-" $1 }') -29 days" +%d/%m/%Y)
month="$first:$last"

# Wall and processor time (user + system) of each run: on a shared, busy
# machine the processor time is the steadier of the two.
report() {  # settings config pdf times
  R20_CONFIG=$2 /usr/bin/time -f '%e %U %S' -o "$4.one" \
    "$tools/r20-report/r20-report" --settings "$1" --production "$month" --output "$3" --quiet
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' "$4.one" >>"$4"
}
: >"$out/embedded"; : >"$out/odbc"
for ((i = 1; i <= RUNS; ++i)); do
  report "$PLANT/connection.txt" "$PLANT/r20.conf" "$out/embedded.pdf" "$out/embedded"
  report "$out/connection-odbc.txt" "$out/r20-odbc.conf" "$out/odbc.pdf" "$out/odbc"
done
cmp -s <(pdftotext "$out/embedded.pdf" - 2>/dev/null) <(pdftotext "$out/odbc.pdf" - 2>/dev/null) \
  || { echo "the two PDFs read differently" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { cut -d' ' -f"$1" "$2" | median; }
pages=$(pdfinfo "$out/odbc.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
echo "month $month, $pages pages, median of $RUNS alternated runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v ew="$(col 1 "$out/embedded")" -v ec="$(col 2 "$out/embedded")" \
    -v ow="$(col 1 "$out/odbc")" -v oc="$(col 2 "$out/odbc")" 'BEGIN {
  printf "                           wall ms   processor ms\n"
  printf "embedded driver           %8.0f   %8.0f\n", ew, ec
  printf "SQLite ODBC driver        %8.0f   %8.0f\n", ow, oc
  printf "ratio ODBC / embedded     %8.2f   %8.2f\n", ow / ew, oc / ec }'
