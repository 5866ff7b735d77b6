#!/usr/bin/env bash
# Screenshot of the preview window showing page 1 of the small demo plant's
# R20 report, opened through the host as the suite opens it and driven as a
# user would (xdotool: Alt+V on the parameter window), written to
# docs/screenshots/r20_preview.png. Needs xdotool and imagemagick; not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/screenshots}
OUT=${1:-docs/screenshots/r20_preview.png}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target r20-plantdb r20-host r20_rastreabilidade
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The demo's last day is today, so the window's default production date has output.
"$BUILD/tools/r20-plantdb/r20-plantdb" create --demo --size small --seed 7 "$tmp/plant" >/dev/null
unset QT_QPA_PLATFORM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi
export R20_CONFIG="$tmp/plant/r20.conf" BUILD OUT tmp
# pt_BR, as the plant's workstations run: comma decimals, dot thousands.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$BUILD/host/r20-host" --plugin "$BUILD/plugin/libr20_rastreabilidade.so" --report "$tmp/plant/connection.txt" &
  host=$!
  trap "kill $host 2>/dev/null || true" EXIT
  form=$(xdotool search --sync --name "R20 - Rastreabilidade" | head -n 1)
  # No window manager under Xvfb: focus the window directly, then Alt+V ("&Visualiza").
  xdotool windowfocus --sync "$form" key --clearmodifiers alt+v
  preview=""
  for _ in $(seq 120); do
    preview=$(xdotool search --name "Visualiza" | head -n 1 || true)
    [ -n "$preview" ] && break
    sleep 1
  done
  [ -n "$preview" ] || { echo "a pré-visualização não abriu" >&2; exit 1; }
  xdotool windowsize --sync "$preview" 1000 1000 windowmove "$preview" 0 0
  # The first page is painted once generation hands it over; give the viewer a moment.
  sleep 4
  import -window "$preview" "$OUT"
  echo "Pré-visualização gravada em $OUT"
'
