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
