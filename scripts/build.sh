#!/usr/bin/env bash
# Release build of everything into build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR20_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
