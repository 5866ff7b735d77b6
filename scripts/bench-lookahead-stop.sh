#!/usr/bin/env bash
# How soon the entries look-ahead stops at the user's cancel on the month demo
# plant (made once, as scripts/bench-month-report.sh makes it): the month's run
# stopped at one order after another with the readers at work, the time from
# the stop to every read session closed (the goal: 100 ms at most).
#   scripts/bench-lookahead-stop.sh [STOPS=9]
set -euo pipefail
cd "$(dirname "$0")/.."
STOPS=${1:-9}
source scripts/bench-month-plant.sh
month_plant r20_desossa_lookahead_stop_bench
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD/bench/reports/rastreabilidade_sintese_desossa/r20_desossa_lookahead_stop_bench" "$PLANT" "$STOPS"
