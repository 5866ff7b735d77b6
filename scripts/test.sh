#!/usr/bin/env bash
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test.
# Extra checks (fuzzing, PDF read-back, ...) live in scripts/ci.d/*.sh and run after ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
# Qt wants a private runtime folder; CI runs as root without a login session.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX); fi
# intercept_tls_get_addr=0: the sanitizer's tracking of dynamic thread-local blocks can hand the
# leak checker a bogus block at exit of a Qt GUI program, and its tracer then crashes.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR20_SANITIZE=ON -DR20_BUILD_BENCH=ON >/dev/null
cmake --build build/asan -j"$(nproc)"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 600
for extra in scripts/ci.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
