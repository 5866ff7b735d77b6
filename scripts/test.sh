#!/usr/bin/env bash
# CI: the Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and
# every test, then the Release build (no tests) as the Debian package, both with warnings as errors.
# Extra checks (fuzzing, PDF read-back, memory over load/unload cycles in the
# Release build, ...) live in scripts/ci.d/*.sh and run last.
#
# The tests run where the users live: a Brazilian workstation, with the C
# library's real pt_BR.UTF-8 locale and São Paulo's clock; the tests labelled
# "locale" run again in the lab's C.UTF-8, in en_US.UTF-8 and in tr_TR.UTF-8, all on UTC.
# R20_TEST_LOCALE makes every test program fail when the C library lacks the
# locale instead of running silently in "C" (scripts/install-deps.sh makes them).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export LC_ALL=pt_BR.UTF-8 R20_TEST_LOCALE=pt_BR.UTF-8 TZ=America/Sao_Paulo
# Qt wants a private runtime folder; CI runs as root without a login session.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d /tmp/r20-runtime.XXXXXX)
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# intercept_tls_get_addr=0: the sanitizer's tracking of dynamic thread-local blocks can hand the
# leak checker a bogus block at exit of a Qt GUI program, and its tracer then crashes.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR20_SANITIZE=ON -DR20_BUILD_BENCH=ON \
  -DR20_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/asan -j"$(nproc)"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 900
# tr_TR.UTF-8 brings Turkish case rules ("i" upper-cases to "İ"), which no identifier may follow,
# and its own date separator (09.03.2026), which the pages take as the users' settings give it.
for other in C.UTF-8 en_US.UTF-8 tr_TR.UTF-8; do
  echo "== tests labelled locale under $other"
  LC_ALL=$other R20_TEST_LOCALE=$other TZ=UTC \
    ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 900 -L locale
done
# The tools run from schedulers and services too, without a login session's runtime folder.
echo "== tool tests without XDG_RUNTIME_DIR"
# (Chosen by name: a label list given to discovered tests keeps only its first label.)
mark=$(mktemp /tmp/r20-mark.XXXXXX)
env -u XDG_RUNTIME_DIR ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 900 \
  -R '^(R20Report|ToolStartUp|InstalledLayout|EveryTool/ToolVersion)\.'
leftover=$(find /tmp -maxdepth 1 -name 'r20-runtime-*' -newer "$mark" 2>/dev/null)
rm -f "$mark"
[ -z "$leftover" ] || { echo "a tool left its runtime folder: $leftover" >&2; exit 1; }

# The Release build is the Debian package's own (its hardening flags, warnings as errors), checked
# by lintian; the extra checks below use its build folder and its packages.
R20_WERROR=ON bash scripts/package.sh
export RELEASE_DIR=$PWD/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH) R20_PACKAGE_BUILT=1

for extra in scripts/ci.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
