#!/usr/bin/env bash
# plevo-query and the reminder on hostile program folders, each generated into
# a temporary folder: the wall-clock time and the peak memory (resident set)
# of `plevo-query --tsv day`, `plevo-query --tsv upcoming 7` and
# `PlevoCalendar --remind` (without a session bus, so that it prints); for
# long-line also the day and the days ahead for people, the keyword search
# (letter case ignored, the word at the line's very end) and the year view,
# and the peak as a multiple of the line's bytes.
#
#   missing-names  a file list of 2 000 000 names no file has, then big.evd
#                  (the goal: under a second)
#   long-line      one event of today in 2000 whose text is a single line of
#                  200 MB (the goal: at most about 3 times the line's bytes)
#
#   bench/hostile-limits.sh [build/bin] [case...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/bin}
shift || true
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(missing-names long-line)

for exe in plevo-query PlevoCalendar; do
    if [[ ! -x $bin/$exe ]]; then
        echo "$exe not found in $bin (build it, or pass the folder)" >&2
        exit 2
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=$(date +%-d/%-m)

# run LABEL COMMAND...: the command's wall-clock and processor seconds (the latter decides on a
# busy machine) and its peak resident set, its output dropped; with $line_bytes set, the peak
# as a multiple of them.
line_bytes=0
run() {
    local label=$1
    shift
    /usr/bin/python3 - "$label" "$line_bytes" "$@" <<'PY'
import resource, subprocess, sys, time
label, line_bytes, command = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
start = time.monotonic()
status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
seconds = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = usage.ru_utime + usage.ru_stime
times = f"  {usage.ru_maxrss * 1024 / line_bytes:4.1f}x the line" if line_bytes else ""
print(f"  {label:<26} {seconds:7.2f} s wall  {cpu:7.2f} s processor  peak {usage.ru_maxrss / 1024:7.0f} MB"
      f"{times}  status {status}")
PY
}

for name in "${cases[@]}"; do
    dir=$work/$name
    mkdir -p "$dir/dates"
    cp "$bin/plevo-query" "$bin/PlevoCalendar" "$dir/"
    /usr/bin/python3 - "$dir" "$name" "$today" <<'PY'
import sys
folder, case, today = sys.argv[1], sys.argv[2], sys.argv[3]
event = f"{today} !Событие сегодня\r\n".encode()
with open(f"{folder}/dates/big.evd", "wb") as out:
    if case == "long-line":
        word = "длинная строка ".encode()
        out.write(f"{today}/2000 %".encode() + word * (200_000_000 // len(word)) + "конец\r\n".encode())
    out.write(event)
with open(f"{folder}/names.inf", "wb") as out:
    out.write(f"{today} Иван,Мария\r\n".encode())
with open(f"{folder}/PlevoCalendar.ini", "wb") as out:
    out.write(b"[Reminder]\r\nAtLogin=1\r\nDaysAhead=7\r\n")
with open(f"{folder}/evdfile.ini", "wb") as out:
    if case == "missing-names":
        out.write(b"".join(b"missing-%07d.evd\r\n" % i for i in range(2_000_000)))
    out.write(b"big.evd\r\n")
PY
    cat "$dir/dates/big.evd" "$dir/evdfile.ini" >/dev/null
    echo "$name: big.evd $(($(stat -c %s "$dir/dates/big.evd") / 1000000)) MB," \
        "evdfile.ini $(($(stat -c %s "$dir/evdfile.ini") / 1000000)) MB"
    line_bytes=0
    [[ $name == long-line ]] && line_bytes=$(head -n 1 "$dir/dates/big.evd" | wc -c)
    run "plevo-query --tsv day" "$dir/plevo-query" --tsv day
    run "plevo-query --tsv upcoming" "$dir/plevo-query" --tsv upcoming 7
    if [[ $name == long-line ]]; then
        run "plevo-query day" "$dir/plevo-query" day
        run "plevo-query upcoming" "$dir/plevo-query" upcoming 7
        run "plevo-query search" "$dir/plevo-query" search --nocase КОНЕЦ
        run "plevo-query --tsv search" "$dir/plevo-query" --tsv search --nocase КОНЕЦ
        run "plevo-query year" "$dir/plevo-query" year 2000
        run "plevo-query --tsv year" "$dir/plevo-query" --tsv year 2000
    fi
    run "PlevoCalendar --remind" env DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" QT_QPA_PLATFORM=offscreen \
        "$dir/PlevoCalendar" --remind
    rm -rf "$dir"
done
