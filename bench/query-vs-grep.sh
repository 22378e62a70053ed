#!/usr/bin/env bash
# End-to-end time of `plevo-query --tsv day` over about 1 000 000 event lines
# (some 30 MB), next to `grep -c '^6/6'` scanning the very same file, page
# cache warm, best of several runs each, and the ratio of the two.
#
#   bench/query-vs-grep.sh [path/to/plevo-query] [lines] [runs] [cp1251|utf-8]
#
# The data is generated into a temporary folder beside a copy of plevo-query
# (the program reads the folder of its executable) and removed afterwards.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo-query}
lines=${2:-1000000}
runs=${3:-9}
encoding=${4:-cp1251}

source "$here/query-folder.sh"
query_folder "$exe" "$lines" "$encoding"

data="$work/dates/big.evd"
size=$(stat -c %s "$data")

best_grep=""
best_query=""
for ((run = 0; run < runs; run++)); do
    # Both write to a file: with its output on /dev/null GNU grep stops at the
    # first match, even with -c, and would not scan the file at all.
    t0=$(now_us); grep -c '^6/6' "$data" >"$work/grep.out" || true; t1=$(now_us)
    "$work/plevo-query" --tsv day 2003-06-06 >"$work/query.out"; t2=$(now_us)
    g=$((t1 - t0)); q=$((t2 - t1))
    [[ -z $best_grep || $g -lt $best_grep ]] && best_grep=$g
    [[ -z $best_query || $q -lt $best_query ]] && best_query=$q
done

"$work/plevo-query" --tsv day 2003-06-06 >"$work/answer.tsv"
rows=$(head -n 1 "$work/answer.tsv")
matches=$(grep -c '^6/6' "$data" || true)
echo "data:        $lines lines, $((size / 1000000)) MB, $encoding ($data)"
echo "plevo-query: $rows"
echo "grep -c:     $matches lines begin with 6/6"
printf 'best of %d:  grep -c %.1f ms, plevo-query --tsv day %.1f ms\n' "$runs" \
    "$(awk "BEGIN{print $best_grep/1000}")" "$(awk "BEGIN{print $best_query/1000}")"
printf 'ratio:       plevo-query / grep = %.2f\n' "$(awk "BEGIN{print $best_query/$best_grep}")"
