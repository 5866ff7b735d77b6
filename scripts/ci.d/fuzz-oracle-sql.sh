#!/usr/bin/env bash
# Fuzzes the Oracle dialect layer with libFuzzer (clang, ASan + UBSan + leak
# detection), starting from the system's own statements and values: the
# tokenizer, parser, printer and translator (fuzz_translate), then the value
# parsers and formatters (fuzz_values). The targets are CMake's (fuzz/), built
# in build/fuzz. Any crash, leak or sanitizer report fails the step.
#   FUZZ_SECONDS  seconds per target (default 45)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_TO_RUN="${FUZZ_SECONDS:-45}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="${FUZZ_CC:-clang}" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DR20_FUZZ=ON -DR20_BUILD_TESTS=OFF -DR20_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j2 --target fuzz_translate fuzz_values

# run <target> <options...> -- <seed folders...>
run() {
  local target=$1 options=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  mkdir -p "$BUILD/corpus/$target"
  echo "fuzz-oracle-sql: ${SECONDS_TO_RUN}s of $target"
  (cd "$BUILD" && ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz/$target" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/$target-" "${options[@]}" "$BUILD/corpus/$target" "$@")
}
# The report's and the session's statements are read from the files the product is built from;
# a statement made of shared fragments (a .parts file) is put together as the build does.
statements="$BUILD/statements"
rm -rf "$statements" && mkdir -p "$statements"
for dir in "$ROOT/reports/rastreabilidade_sintese_desossa/run/sql" "$ROOT/session/sql"; do
  cp "$dir"/*.sql "$statements"/
  for parts in "$dir"/*.parts; do
    [ -e "$parts" ] || continue
    (cd "$dir" && cat $(cat "$parts")) >"$statements/$(basename "$parts" .parts).sql"
  done
done
run fuzz_translate -max_len=16384 -dict="$ROOT/fuzz/oracle_sql/oracle.dict" -- \
  "$ROOT/fuzz/oracle_sql/seeds" "$statements"
run fuzz_values -max_len=512 -- "$ROOT/fuzz/oracle_sql/values_seeds"
