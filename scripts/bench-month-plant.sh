# Sourced by the month benchmarks: a Release build with the benchmarks, the
# targets they need, and the month demo plant made once in the build folder
# (--size month where the generator has it, else large: a plant-month).
#   source scripts/bench-month-plant.sh; month_plant TARGET...
# Sets BUILD, PLANT and tools; R20_CONFIG names the plant's deployment settings.
BUILD=${BUILD:-build/release}
PLANT=${PLANT:-$BUILD/bench-month-plant}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

month_plant() {
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_BENCH=ON \
          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
  fi
  ninja -C "$BUILD" -j2 r20-plantdb "$@" >/dev/null
  tools=$BUILD/tools
  if [ ! -f "$PLANT/plant.db" ]; then
    local size=large
    "$tools/r20-plantdb/r20-plantdb" --help 2>&1 | grep -q month && size=month
    echo "making the $size demo plant in $PLANT (once)" >&2
    "$tools/r20-plantdb/r20-plantdb" create --demo --size "$size" "$PLANT" >/dev/null
  fi
  export R20_CONFIG=$PLANT/r20.conf
}

# The month r20_desossa_run_bench runs, and the shell's statements as that run
# binds them, written to $1/statements.sql; sets month (from:to, dd/mm/yyyy).
run_bench_month() {
  "$BUILD/bench/reports/rastreabilidade_sintese_desossa/r20_desossa_run_bench" "$PLANT" 1 "$1/statements.sql" \
    >"$1/run_bench" || { cat "$1/run_bench" >&2; exit 1; }
  month=$(sed -n 's/^R20 month run, \([0-9/]*\) to \([0-9/]*\):.*/\1:\2/p' "$1/run_bench")
  [ -n "$month" ] || { echo "the month was not found in r20_desossa_run_bench's output" >&2; exit 1; }
}
