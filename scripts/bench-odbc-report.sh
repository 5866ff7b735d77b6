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
BUILD=${BUILD:-build/release}
PLANT=${PLANT:-$BUILD/bench-month-plant}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_BENCH=ON \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
fi
ninja -C "$BUILD" -j2 r20-plantdb r20-report r20-sql r20_sqlite_functions >/dev/null
tools=$BUILD/tools
if [ ! -f "$PLANT/plant.db" ]; then
  size=large
  "$tools/r20-plantdb/r20-plantdb" --help 2>&1 | grep -q month && size=month
  echo "making the $size demo plant in $PLANT (once)" >&2
  "$tools/r20-plantdb/r20-plantdb" create --demo --size "$size" "$PLANT" >/dev/null
fi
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

now() { date +%s%N; }
report() {  # settings config pdf
  R20_CONFIG=$2 "$tools/r20-report/r20-report" --settings "$1" --production "$month" --output "$3" --quiet
}
: >"$out/embedded"; : >"$out/odbc"
for ((i = 1; i <= RUNS; ++i)); do
  t0=$(now); report "$PLANT/connection.txt" "$PLANT/r20.conf" "$out/embedded.pdf"; t1=$(now)
  echo "$(( (t1 - t0) / 1000000 ))" >>"$out/embedded"
  t0=$(now); report "$out/connection-odbc.txt" "$out/r20-odbc.conf" "$out/odbc.pdf"; t1=$(now)
  echo "$(( (t1 - t0) / 1000000 ))" >>"$out/odbc"
done
cmp -s <(pdftotext "$out/embedded.pdf" - 2>/dev/null) <(pdftotext "$out/odbc.pdf" - 2>/dev/null) \
  || { echo "the two PDFs read differently" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pages=$(pdfinfo "$out/odbc.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
echo "month $month, $pages pages, median of $RUNS alternated runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v e="$(median <"$out/embedded")" -v o="$(median <"$out/odbc")" 'BEGIN {
  printf "embedded driver            %8.0f ms\n", e
  printf "SQLite ODBC driver         %8.0f ms\n", o
  printf "ratio ODBC / embedded      %8.2f\n", o / e }'
