#!/usr/bin/env bash
# A host that calls the plug-in's exports from a second thread while its first
# thread works, under ThreadSanitizer: the refused calls must share nothing
# with the first thread's. Only the plug-in and that small C host are built
# (build/tsan); the plant comes from the Release build.
set -euo pipefail
cd "$(dirname "$0")/../.."
B=${TSAN_DIR:-build/tsan}
R=${RELEASE_DIR:-build/release}
[ -x "$R/tools/r20-plantdb/r20-plantdb" ] || { echo "plugin-threads-tsan: $R/tools/r20-plantdb not built" >&2; exit 1; }
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR20_TSAN=ON -DR20_BUILD_TESTS=OFF \
  -DR20_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$B" -j"$(nproc)" --target r20_rastreabilidade
cc -std=c11 -g -fsanitize=thread -Iplugin/include -Itests/plugin tests/plugin/c_exit_host.c \
  -o "$B/r20_c_exit_host" -ldl -lpthread

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$R/tools/r20-plantdb/r20-plantdb" create --demo --size tiny "$tmp/plant" >/dev/null
status=0
R20_CONFIG="$tmp/plant/r20.conf" QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  "$B/r20_c_exit_host" "$B/plugin/libr20_rastreabilidade.so" "$tmp/plant/connection.txt" thread \
  >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
if [ "$status" -ne 7 ] || ! grep -q '^second thread 3: A biblioteca só pode ser chamada' "$tmp/out.txt" \
  || ! grep -qx 'first thread 0 ()' "$tmp/out.txt"; then
  echo "plugin-threads-tsan: exit $status" >&2
  head -c 20000 "$tmp/err.txt" >&2
  grep -v '^linha ' "$tmp/out.txt" >&2
  exit 1
fi
echo "plugin-threads-tsan: clean"
