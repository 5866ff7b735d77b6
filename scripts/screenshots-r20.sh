#!/usr/bin/env bash
# Screenshot of the R20 parameter window on a tiny demo plant under Xvfb,
# opened through the host as the suite opens it, written to
# docs/screenshots/r20_window.png. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/screenshots}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target r20-plantdb r20-host r20_rastreabilidade
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$BUILD/tools/r20-plantdb/r20-plantdb" create --demo --size tiny --seed 7 "$tmp/plant" >/dev/null
unset QT_QPA_PLATFORM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi
R20_CONFIG="$tmp/plant/r20.conf" xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD/host/r20-host" --plugin "$BUILD/plugin/libr20_rastreabilidade.so" --report --modeless \
  --screenshot docs/screenshots/r20_window.png "$tmp/plant/connection.txt"
