#!/usr/bin/env bash
# Time of `plevo-query ics` over 100 000 generated event lines (every date
# form, all seven categories, comments), page cache warm, best of several runs, and the
# size of the calendar file it writes. The goal: under 2 seconds. Both the
# wall-clock time and the processor time (user + system) are shown; on a
# machine busy with other work only the second says what the program costs,
# and it decides the exit status.
#
#   bench/ics-export.sh [path/to/plevo-query] [lines] [runs]
#
# The data is generated into a temporary folder beside a copy of plevo-query
# (the program reads the folder of its executable) and removed afterwards.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo-query}
lines=${2:-100000}
runs=${3:-5}
goal_ms=2000

source "$here/query-folder.sh"
query_folder "$exe" "$lines"
export LC_NUMERIC=C  # a decimal point in the times, whatever the locale
TIMEFORMAT='%U %S' # the processor time of a `time`d command: user, system

best=""
best_cpu=""
for ((run = 0; run < runs; run++)); do
    t0=$(now_us)
    { time "$work/plevo-query" ics --from 2027 >"$work/dates.ics"; } 2>"$work/time.txt"
    t1=$(now_us)
    t=$((t1 - t0))
    cpu=$(awk '{printf "%d", ($1 + $2) * 1000000}' "$work/time.txt")
    [[ -z $best || $t -lt $best ]] && best=$t
    [[ -z $best_cpu || $cpu -lt $best_cpu ]] && best_cpu=$cpu
done

events=$(grep -c '^BEGIN:VEVENT' "$work/dates.ics")
echo "data:        $lines lines, $(($(stat -c %s "$work/dates/big.evd") / 1000)) kB"
echo "calendar:    $events events, $(($(stat -c %s "$work/dates.ics") / 1000000)) MB"
printf 'best of %d:  plevo-query ics %.0f ms wall clock, %.0f ms processor (goal: under %d ms)\n' "$runs" \
    "$(awk "BEGIN{print $best/1000}")" "$(awk "BEGIN{print $best_cpu/1000}")" "$goal_ms"
((best_cpu / 1000 < goal_ms))
