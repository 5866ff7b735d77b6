#!/usr/bin/env bash
# Printing against a real print queue: a private CUPS scheduler with its PDF
# printer (cups-pdf) and a queue added for the test. r20-report --printer and
# the window's "&Imprime" both print the tiny demo's report; the PDF the queue
# writes is read back with pdftotext and must hold the same pages and texts as
# the PDF path. A queue that cannot be started fails this step.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build/asan}
REPORT=$BUILD_DIR/tools/r20-report/r20-report
PLANTDB=$BUILD_DIR/tools/r20-plantdb/r20-plantdb
WINDOW_TESTS=$BUILD_DIR/tests/reports/rastreabilidade_sintese_desossa/window/r20_desossa_window_tests
fail() { echo "print-queue: $*" >&2; exit 1; }

for tool in cupsd lpadmin lp lpstat pdftotext pdfinfo getent; do
  command -v "$tool" >/dev/null || fail "$tool missing (cups, cups-client, poppler-utils)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the PDF printer is missing (printer-driver-cups-pdf)"
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$PPD" ] || fail "$PPD missing (printer-driver-cups-pdf)"
for bin in "$REPORT" "$PLANTDB" "$WINDOW_TESTS"; do [ -x "$bin" ] || fail "$bin not built"; done

tmp=$(mktemp -d /tmp/r20-print.XXXXXX)
# The scheduler's filters run as its unprivileged user and read the spool below.
chmod 755 "$tmp"
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp" || true
}
trap cleanup EXIT

# A scheduler of our own, on a socket in the temporary folder, so the
# machine's printers and settings are left alone.
mkdir -p "$tmp/etc" "$tmp/spool/tmp" "$tmp/cache" "$tmp/state" "$tmp/log"
cat >"$tmp/etc/cupsd.conf" <<CONF
Listen $tmp/cups.sock
LogLevel warn
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"$tmp/etc/cups-files.conf" <<CONF
ServerRoot $tmp/etc
RequestRoot $tmp/spool
TempDir $tmp/spool/tmp
CacheDir $tmp/cache
StateDir $tmp/state
ErrorLog $tmp/log/error_log
AccessLog $tmp/log/access_log
PageLog $tmp/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF
cupsd -f -c "$tmp/etc/cupsd.conf" -s "$tmp/etc/cups-files.conf" >"$tmp/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$tmp/cups.sock
for _ in $(seq 1 60); do
  LC_ALL=C.UTF-8 lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.5
done
LC_ALL=C.UTF-8 lpstat -r 2>/dev/null | grep -q "is running" || { cat "$tmp/log/cupsd.out" "$tmp/log/error_log" >&2 2>/dev/null || true; fail "the CUPS scheduler did not start"; }

# The queue: the PDF printer; PostScript made by cairo keeps the texts readable.
QUEUE=r20-teste
lpadmin -p "$QUEUE" -E -v cups-pdf:/ -P "$PPD" -o pdftops-renderer-default=pdftocairo 2>/dev/null \
  || fail "the queue $QUEUE could not be added"
lpadmin -d "$QUEUE" || fail "the queue $QUEUE could not be made the default"
# cups-pdf writes each job to ~/PDF of the job's owner.
OUT_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF

# Waits for the queue to finish its jobs and prints the PDF that appeared since the marker.
printed_pdf() {
  local marker=$1
  for _ in $(seq 1 240); do
    if [ -z "$(lpstat -o "$QUEUE" 2>/dev/null)" ]; then
      local f
      f=$(find "$OUT_DIR" -maxdepth 1 -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
      [ -n "$f" ] && { echo "$f"; return 0; }
    fi
    sleep 0.5
  done
  grep -E '^[EW]|Job' "$tmp/log/error_log" | grep -v Private | tail -n 30 >&2 || true
  fail "the queue wrote no PDF"
}

# Same page count, and each page's text (blanks squeezed) the same.
same_pages() {
  local expected=$1 printed=$2 what=$3
  local a b
  a=$(pdfinfo "$expected" | awk '/^Pages:/ {print $2}')
  b=$(pdfinfo "$printed" | awk '/^Pages:/ {print $2}')
  [ "$a" = "$b" ] || fail "$what: $b pages printed, $a in the PDF"
  for p in $(seq 1 "$a"); do
    if ! diff <(pdftotext -f "$p" -l "$p" -layout "$expected" - | tr -s ' \n') \
              <(pdftotext -f "$p" -l "$p" -layout "$printed" - | tr -s ' \n') >"$tmp/diff.txt"; then
      head -n 20 "$tmp/diff.txt" >&2
      fail "$what: page $p printed differs from the PDF"
    fi
  done
  echo "print-queue: $what: $a pages printed, texts as in the PDF"
}

export QT_QPA_PLATFORM=offscreen
# The sanitizer build: its dynamic thread-local tracking can crash the leak
# checker's tracer at exit; the leak check stays on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_tls_get_addr=0"
"$PLANTDB" create --demo --size tiny "$tmp/plant" >/dev/null
export R20_CONFIG=$tmp/plant/r20.conf

"$REPORT" --settings "$tmp/plant/connection.txt" --output "$tmp/direct.pdf" --quiet
touch "$tmp/marker1"; sleep 1
"$REPORT" --settings "$tmp/plant/connection.txt" --printer "$QUEUE" --quiet
printed=$(printed_pdf "$tmp/marker1") || exit 1
same_pages "$tmp/direct.pdf" "$printed" "r20-report --printer"
rm -f "$printed"

touch "$tmp/marker2"; sleep 1
R20_TEST_PRINT_QUEUE=$QUEUE R20_TEST_PRINT_DIR=$tmp "$WINDOW_TESTS" --gtest_filter='WindowPrint.*' >"$tmp/window.txt" 2>&1 \
  || { cat "$tmp/window.txt" >&2; fail "the window's print test failed"; }
grep -q '\[  PASSED  \] 1 test' "$tmp/window.txt" || { cat "$tmp/window.txt" >&2; fail "the window's print test did not run"; }
printed=$(printed_pdf "$tmp/marker2") || exit 1
same_pages "$tmp/window-direct.pdf" "$printed" "the window's &Imprime"
rm -f "$printed"
