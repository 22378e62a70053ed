#!/usr/bin/env bash
# The main window on hostile program folders, each generated into a temporary
# folder and timed by plevo_window_timing on the offscreen platform: the
# start-up (load and today's day view), the first paint, the hint of the first
# row, and the peak memory of the process.
#
#   empty-lines  an event file of 2 000 000 empty lines and one event of today
#   empty-list   a file list (evdfile.ini) of 2 000 000 empty lines
#   long-line    one event of today whose text is a single line of 200 MB
#   many-names   names.inf with 2 000 000 names for today
#   missing-names  a file list of 2 000 000 names no file has, then big.evd
#
#   bench/window-limits.sh [path/to/plevo_window_timing] [case...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo_window_timing}
shift || true
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(empty-lines empty-list long-line many-names missing-names)

if [[ ! -x $exe ]]; then
    echo "plevo_window_timing not found at $exe (build it, or pass its path)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=$(date +%-d/%-m)

for name in "${cases[@]}"; do
    dir=$work/$name
    mkdir -p "$dir/dates"
    python3 - "$dir" "$name" "$today" <<'PY'
import sys
folder, case, today = sys.argv[1], sys.argv[2], sys.argv[3]
event = f"{today} !Событие сегодня\r\n".encode()
names = f"{today} Иван,Мария\r\n".encode()
with open(f"{folder}/dates/big.evd", "wb") as out:
    if case == "empty-lines":
        out.write(b"\r\n" * 2_000_000 + event)
    elif case == "long-line":
        word = "длинная строка ".encode()
        head = f"{today} %".encode()
        out.write(head + word * (200_000_000 // len(word)) + b"\r\n")
    else:
        out.write(event)
if case == "many-names":
    names = (f"{today} " + ",".join(f"Имя{i}" for i in range(2_000_000)) + "\r\n").encode()
with open(f"{folder}/names.inf", "wb") as out:
    out.write(names)
with open(f"{folder}/evdfile.ini", "wb") as out:
    if case == "missing-names":
        out.write(b"".join(b"missing-%07d.evd\r\n" % i for i in range(2_000_000)))
    out.write(b"big.evd\r\n")
    if case == "empty-list":
        out.write(b"\r\n" * 2_000_000)
PY
    echo "$name: big.evd $(($(stat -c %s "$dir/dates/big.evd") / 1000000)) MB," \
        "names.inf $(($(stat -c %s "$dir/names.inf") / 1000000)) MB," \
        "evdfile.ini $(($(stat -c %s "$dir/evdfile.ini") / 1000000)) MB"
    QT_QPA_PLATFORM=offscreen "$exe" "$dir" | sed 's/^/  /'
    rm -rf "$dir"
done
