#!/usr/bin/env bash
# Screenshots of the form framework's windows (a print form and the report
# preview) under Xvfb, written to docs/screenshots/forms_*.png. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/screenshots}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2 --target forms_screenshots
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/tests/forms/forms_screenshots" docs/screenshots
