#!/usr/bin/env bash
# Orders typed on the large demo plant: `r20-report --orders 1212` over the
# month lists order 1212 and no other (the period's orders without output
# come only from the orders typed), in its pages and in its workbook; or it
# says, with exit 6, that the order has nothing in the period. Runs after
# ctest on the Release build of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${RELEASE_DIR:-build/release}
REPORT=$BUILD_DIR/tools/r20-report/r20-report
PLANTDB=$BUILD_DIR/tools/r20-plantdb/r20-plantdb
fail() { echo "typed-orders-large: $*" >&2; exit 1; }
for bin in "$REPORT" "$PLANTDB"; do [ -x "$bin" ] || fail "$bin not built"; done
for tool in pdftotext /usr/bin/python3; do command -v "$tool" >/dev/null || fail "$tool missing"; done

tmp=$(mktemp -d /tmp/r20-orders.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=${LC_ALL:-pt_BR.UTF-8}
"$PLANTDB" create --demo --size large --last-day 2026-11-30 "$tmp/plant" >/dev/null
export R20_CONFIG=$tmp/plant/r20.conf
settings=$tmp/plant/connection.txt

status=0
"$REPORT" --settings "$settings" --quiet --production 01/11/2026:30/11/2026 --orders 1212 \
  --output "$tmp/r20.pdf" --xlsx "$tmp/r20.xlsx" 2>"$tmp/err" || status=$?
if [ "$status" -eq 6 ]; then
  grep -q "nenhum dado" "$tmp/err" || fail "exit 6 without saying why: $(cat "$tmp/err")"
  echo "typed-orders-large: order 1212 has nothing in the month (exit 6)"
  exit 0
fi
[ "$status" -eq 0 ] || fail "exit $status: $(cat "$tmp/err")"

# Every page's header names order 1212, and so does every order line of the pages.
pdftotext -layout "$tmp/r20.pdf" "$tmp/r20.txt"
pages=$(grep -c $'\f' "$tmp/r20.txt" || true)
headers=$(grep -c "Ordem Produção: 1212" "$tmp/r20.txt" || true)
others=$(grep "Ordem Produção:" "$tmp/r20.txt" | grep -vc "Ordem Produção: 1212$" || true)
[ "$others" -eq 0 ] || fail "a page header names other orders"
[ "$headers" -ge 1 ] || fail "no page header names order 1212"

# The workbook's exits and entries hold order 1212 alone.
# The system interpreter, the one python3-openpyxl installs the reader for.
/usr/bin/python3 - "$tmp/r20.xlsx" <<'PY'
import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
for name in ("Saídas", "Entradas"):
    rows = list(book[name].iter_rows(values_only=True))
    column = rows[0].index("O.P.")
    orders = {row[column] for row in rows[1:] if isinstance(row[column], (int, float))}
    if orders != {1212}:
        sys.exit(f"typed-orders-large: sheet {name} lists orders {sorted(orders)[:10]}")
PY
echo "typed-orders-large: $pages pages and the workbook hold order 1212 alone"
