#!/usr/bin/env bash
# The main job: what the project can already do end to end, on the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
B=build/release
if [ -x "$B/tools/r20-sql" ]; then
  echo "== translation of a sample statement"
  "$B/tools/r20-sql" --translate "SELECT SYSDATE \"Data\" FROM DUAL"
else
  echo "(nothing runnable built yet)"
fi
