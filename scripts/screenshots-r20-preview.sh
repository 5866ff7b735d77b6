#!/usr/bin/env bash
# Pictures of the preview window showing page one of the small demo plant's
# R20 report and of the drill-down window over it (its first exits row marked
# and that row's stock lots listed), written to docs/screenshots/r20_preview.png
# and docs/screenshots/r20_drill.png under pt_BR. The program grabs the real
# windows with Qt itself on the offscreen platform: no display, no window
# system tools. Not run by CI. An existing build folder is used as it is
# configured (BUILD=build/asan reuses a test build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/screenshots}
PREVIEW=${1:-docs/screenshots/r20_preview.png}
DRILL=${2:-docs/screenshots/r20_drill.png}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2 --target r20_preview_screenshots
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi
# pt_BR, as the plant's workstations run: comma decimals, dot thousands.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 TZ=America/Sao_Paulo
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$BUILD/tests/reports/rastreabilidade_sintese_desossa/window/r20_preview_screenshots" "$PREVIEW" "$DRILL"
