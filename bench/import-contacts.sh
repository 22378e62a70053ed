#!/usr/bin/env bash
# Time of `plevo-query import` over 10 000 generated contacts (vCard 3.0 and
# 2.1 with QUOTED-PRINTABLE, Cyrillic names, a birthday each, a photo-sized
# note every tenth card), page cache warm, best of several runs. The goal:
# under a second of processor time (user + system), which decides the exit
# status; the wall-clock time is shown too.
#
#   bench/import-contacts.sh [path/to/plevo-query] [contacts] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo-query}
contacts=${2:-10000}
runs=${3:-5}
goal_ms=1000

source "$here/query-folder.sh"
query_folder "$exe" 10
export LC_NUMERIC=C
TIMEFORMAT='%U %S'

python3 - "$work/contacts.vcf" "$contacts" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
given = ["Анна", "Иван", "Мария", "Пётр", "Ольга", "Сергей", "Елена", "Дмитрий"]
family = ["Петрова", "Сидоров", "Кузнецова", "Ёлкин", "Смирнова", "Волков", "Морозова", "Зайцев"]
with open(path, "w", encoding="utf-8", newline="") as f:
    for n in range(count):
        name = f"{given[n % 8]} {family[(n // 8) % 8]} {n}"
        day = f"{n % 28 + 1:02}"
        month = f"{n % 12 + 1:02}"
        if n % 2:
            qp = "".join(f"={b:02X}" for b in name.encode("utf-8"))
            lines = ["BEGIN:VCARD", "VERSION:2.1", "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + qp[:60] + "=",
                     qp[60:], f"TEL;CELL:+7900{n:07}", f"BDAY:19{n % 90 + 10}-{month}-{day}", "END:VCARD"]
        else:
            lines = ["BEGIN:VCARD", "VERSION:3.0", f"N:{name};;;;", f"FN:{name}", f"EMAIL:p{n}@example.org",
                     f"BDAY:--{month}{day}", "END:VCARD"]
        if n % 10 == 0:
            lines.insert(-1, "NOTE:" + "Заметка о человеке, " * 40)
        f.write("\r\n".join(lines) + "\r\n")
PY

best=""
best_cpu=""
for ((run = 0; run < runs; run++)); do
    t0=$(now_us)
    { time "$work/plevo-query" import "$work/contacts.vcf" >"$work/contacts.evd" 2>"$work/summary.txt"; } 2>"$work/time.txt"
    t1=$(now_us)
    t=$((t1 - t0))
    cpu=$(awk '{printf "%d", ($1 + $2) * 1000000}' "$work/time.txt")
    [[ -z $best || $t -lt $best ]] && best=$t
    [[ -z $best_cpu || $cpu -lt $best_cpu ]] && best_cpu=$cpu
done

echo "contacts:    $contacts cards, $(($(stat -c %s "$work/contacts.vcf") / 1000)) kB; $(cat "$work/summary.txt")"
printf 'best of %d:  plevo-query import %.0f ms wall clock, %.0f ms processor (goal: under %d ms)\n' "$runs" \
    "$(awk "BEGIN{print $best/1000}")" "$(awk "BEGIN{print $best_cpu/1000}")" "$goal_ms"
((best_cpu / 1000 < goal_ms))
