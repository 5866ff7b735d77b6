#!/usr/bin/env bash
# The entries look-ahead stops soon after the user's cancel on the large demo
# plant: the month's run stopped at one order after another with the readers
# at work, every read session closed within the deadline. The goal is 100 ms
# (scripts/bench-lookahead-stop.sh measures it on a Release build); here the
# sanitizer build on a busy CI machine gets a generous 1 s. Runs after ctest:
# the plant is made by the Release build's r20-plantdb, the stops are run by
# the sanitizer build's benchmark program.
set -euo pipefail
cd "$(dirname "$0")/../.."
RELEASE=${RELEASE_DIR:-build/release}
PLANTDB=$RELEASE/tools/r20-plantdb/r20-plantdb
BENCH=build/asan/bench/reports/rastreabilidade_sintese_desossa/r20_desossa_lookahead_stop_bench
fail() { echo "lookahead-stop-large: $*" >&2; exit 1; }
for bin in "$PLANTDB" "$BENCH"; do [ -x "$bin" ] || fail "$bin not built"; done

tmp=$(mktemp -d /tmp/r20-lookahead.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=${LC_ALL:-pt_BR.UTF-8}
"$PLANTDB" create --demo --size large "$tmp/plant" >/dev/null
"$BENCH" "$tmp/plant" 9 1000 || fail "a stop took longer than 1 s (above)"
