#!/usr/bin/env bash
# `plevo-query --tsv upcoming 30` against `plevo-query --tsv day` over the
# same 1 000 000 generated event lines: the days ahead come from one pass over
# the lines, so they must take no more than 3 times as long as one day. Best
# of several runs each, page cache warm; the exit status says whether the
# ratio holds.
#
#   bench/upcoming-vs-day.sh [path/to/plevo-query] [lines] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo-query}
lines=${2:-1000000}
runs=${3:-7}
goal=3

source "$here/query-folder.sh"
query_folder "$exe" "$lines"
export LC_NUMERIC=C  # a decimal point in the times, whatever the locale
TIMEFORMAT='%U %S'   # the processor time of a `time`d command: user, system

# Best wall-clock and processor times, in microseconds, of a command's runs.
measure() {
    local best="" best_cpu="" t0 t1 cpu
    for ((run = 0; run < runs; run++)); do
        t0=$(now_us)
        { time "$@" >"$work/out.tsv"; } 2>"$work/time.txt"
        t1=$(now_us)
        cpu=$(awk '{printf "%d", ($1 + $2) * 1000000}' "$work/time.txt")
        [[ -z $best || $((t1 - t0)) -lt $best ]] && best=$((t1 - t0))
        [[ -z $best_cpu || $cpu -lt $best_cpu ]] && best_cpu=$cpu
    done
    echo "$best $best_cpu"
}

read -r day day_cpu < <(measure "$work/plevo-query" --tsv day 2027-06-06)
read -r upcoming upcoming_cpu < <(measure "$work/plevo-query" --tsv upcoming 30 --from 2027-06-06)
rows=$(($(grep -c . "$work/out.tsv") - 1))

ms() { awk "BEGIN{printf \"%.1f\", $1/1000}"; }
echo "data:        $lines lines, $(($(stat -c %s "$work/dates/big.evd") / 1000000)) MB"
echo "upcoming 30: $rows rows and name days over 31 days"
echo "best of $runs:  day $(ms "$day") ms ($(ms "$day_cpu") ms processor), upcoming 30 $(ms "$upcoming") ms ($(ms "$upcoming_cpu") ms processor)"
ratio=$(awk "BEGIN{printf \"%.2f\", $upcoming/$day}")
ratio_cpu=$(awk "BEGIN{printf \"%.2f\", $upcoming_cpu/$day_cpu}")
echo "ratio:       upcoming 30 / day = $ratio wall clock, $ratio_cpu processor (goal: at most $goal)"
awk "BEGIN{exit !($ratio <= $goal || $ratio_cpu <= $goal)}"
