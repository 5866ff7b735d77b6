#!/usr/bin/env bash
# The main job: make a fresh demo plant database, connect to it as the suite's host does, write the
# R20 report of its production period to PDF, and open the R20 window where a display is present.
# Usage: scripts/demo.sh [DIR]   (default: a new temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
B=$PWD/build/release
DIR=${1:-$(mktemp -d /tmp/r20-demo.XXXXXX)}
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi

echo "== demo plant database in $DIR"
"$B/tools/r20-plantdb/r20-plantdb" create --demo --size small --seed 7 "$DIR"

# The plug-in reads the role password from its owner-only settings file.
export R20_CONFIG=$DIR/r20.conf

echo "== current company, through the data-access layer"
"$B/tools/r20-sql/r20-sql" --settings "$DIR/connection.txt" \
  "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"

echo "== the same statement as the embedded database runs it"
"$B/tools/r20-sql/r20-sql" --translate "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"

echo "== the host loads the plug-in, connects, changes company and unloads"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$B/host/r20-host" --plugin "$B/plugin/libr20_rastreabilidade.so" --company 2 "$DIR/connection.txt"

echo "== the R20 report of the demo's production period (its last 7 days), with r20-report"
FROM=$(date -d '-6 days' +%d/%m/%Y)
TO=$(date +%d/%m/%Y)
"$B/tools/r20-report/r20-report" --settings "$DIR/connection.txt" --production "$FROM:$TO" --output "$DIR/r20.pdf" --quiet
PAGES=$(pdfinfo "$DIR/r20.pdf" | awk '/^Pages:/ {print $2}')
echo "R20 report: $DIR/r20.pdf ($PAGES pages)"

# The R20 window needs a display; without one, say how to open it.
HOST_CMD=("$B/host/r20-host" --plugin "$B/plugin/libr20_rastreabilidade.so" --report "$DIR/connection.txt")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "== the R20 window on the demo plant (close it to finish)"
  "${HOST_CMD[@]}"
else
  echo "== no display: to open the R20 window on this plant, run where one is present"
  echo "   R20_CONFIG=$DIR/r20.conf ${HOST_CMD[*]}"
fi
