#!/usr/bin/env bash
# The plug-in's memory over 200 load/unload cycles, measured in the Release
# build: the address sanitizer keeps metadata for every load of an
# instrumented library, so the figure means something only outside it.
# A leak of even the smallest Qt window or database session per cycle is tens
# of KiB; allocator noise stays far below the bound.
set -euo pipefail
cd "$(dirname "$0")/../.."
B=${RELEASE_DIR:-build/release}
BOUND_KIB=${BOUND_KIB:-16}
for exe in "$B/tools/r20-plantdb/r20-plantdb" "$B/host/r20-host"; do
  [ -x "$exe" ] || { echo "plugin-memory-release: $exe not built" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$B/tools/r20-plantdb/r20-plantdb" create --demo --size tiny "$tmp/plant" >/dev/null
R20_CONFIG="$tmp/plant/r20.conf" QT_QPA_PLATFORM=offscreen \
  "$B/host/r20-host" --plugin "$B/plugin/libr20_rastreabilidade.so" --company 2 --cycles 200 \
  "$tmp/plant/connection.txt" | tee "$tmp/out.txt"
per_cycle=$(sed -n 's/.*(\(-\{0,1\}[0-9.]*\) KiB por ciclo).*/\1/p' "$tmp/out.txt")
[ -n "$per_cycle" ] || { echo "plugin-memory-release: no memory figure" >&2; exit 1; }
if awk -v v="$per_cycle" -v b="$BOUND_KIB" 'BEGIN { exit !(v >= b) }'; then
  echo "plugin-memory-release: $per_cycle KiB per cycle, bound $BOUND_KIB KiB" >&2
  exit 1
fi
echo "plugin-memory-release: $per_cycle KiB per cycle (bound $BOUND_KIB KiB)"
