#!/usr/bin/env bash
# Fuzzes the Oracle dialect layer's tokenizer, parser, printer and translator
# with libFuzzer (clang, ASan + UBSan + leak detection) for about a minute,
# starting from the system's own statements. Any crash, leak or sanitizer
# report fails the step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/build/fuzz-oracle-sql"
SECONDS_TO_RUN="${FUZZ_SECONDS:-60}"
CXX="${FUZZ_CXX:-clang++}"
mkdir -p "$OUT/obj" "$OUT/corpus"

SRC="$ROOT/platform/oracle_sql/src"
FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$ROOT/platform/oracle_sql/include" -I"$SRC" -I"$ROOT/tests/platform/oracle_sql")
objs=()
for f in tokenizer ast parser resolver joins emitter translator; do
  "$CXX" "${FLAGS[@]}" -c "$SRC/$f.cpp" -o "$OUT/obj/$f.o" &
  objs+=("$OUT/obj/$f.o")
  # two compilers at a time: the machine is shared
  if (( ${#objs[@]} % 2 == 0 )); then wait; fi
done
"$CXX" "${FLAGS[@]}" -c "$ROOT/fuzz/oracle_sql/fuzz_translate.cpp" -o "$OUT/obj/fuzz_translate.o"
wait
"$CXX" "${FLAGS[@]}" "$OUT/obj/fuzz_translate.o" "${objs[@]}" -o "$OUT/fuzz_translate"

cd "$OUT"
echo "fuzz-oracle-sql: ${SECONDS_TO_RUN}s of libFuzzer"
ASAN_OPTIONS=detect_leaks=1 "$OUT/fuzz_translate" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$ROOT/fuzz/oracle_sql/oracle.dict" -artifact_prefix="$OUT/" \
  "$OUT/corpus" "$ROOT/fuzz/oracle_sql/seeds"
