#!/usr/bin/env bash
# The editor's Replace All of "Иван" by "Иванов" in an event file of about
# 20 MB (some 200 000 replacements), next to `sed` doing the same replacement
# on the same file, and the ratio of the two. The editor runs on the offscreen
# platform through the program plevo_editor_timing, which opens the file with
# the editor's Open, presses Replace All and saves with Save As; its file must
# equal sed's byte for byte. Find Next over the same text is timed too.
#
#   bench/replace-vs-sed.sh [path/to/plevo_editor_timing] [megabytes] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo_editor_timing}
megabytes=${2:-20}
runs=${3:-3}

if [[ ! -x $exe ]]; then
    echo "plevo_editor_timing not found at $exe (build it, or pass its path)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Event lines with names in them, code page 1251, CR LF; a sed script that
# replaces the name, in the same code page, since sed works on the bytes.
python3 - "$work" "$megabytes" <<'PY'
import random, sys
work, megabytes = sys.argv[1], int(sys.argv[2])
rnd = random.Random(16)
names = ["Иван", "Иван", "Пётр", "Мария", "Анна", "Ольга"]
words = ("день рождения память поэт художник учёный основал открыл написал театр "
         "город собор первый полёт победа договор").split()
out, size = [], 0
while size < megabytes * 1000000:
    day, month, year = rnd.randint(1, 28), rnd.randint(1, 12), rnd.randint(1700, 2024)
    parts = []
    for _ in range(rnd.randint(3, 6)):
        parts.append(rnd.choice(names) + " " + rnd.choice(words) if rnd.randrange(3) == 0 else rnd.choice(words))
    line = f"{day}.{month}.{year} {rnd.choice('!%|=+*')}" + " ".join(parts)
    if rnd.randrange(4) == 0:
        line += "{" + rnd.choice(names) + "ович " + rnd.choice(words)
    out.append(line)
    size += len(line) + 2
with open(f"{work}/big.evd", "wb") as f:
    f.write(("\r\n".join(out) + "\r\n").encode("cp1251"))
with open(f"{work}/replace.sed", "wb") as f:
    f.write("s/Иван/Иванов/g\n".encode("cp1251"))
with open(f"{work}/count", "w") as f:
    f.write(str(sum(line.count("Иван") for line in out)))
PY

data="$work/big.evd"
cat "$data" >/dev/null # warm the page cache
size=$(stat -c %s "$data")
count=$(cat "$work/count")

now_us() { local t=$EPOCHREALTIME; echo "${t//[.,]/}"; }

best_sed=""
for ((run = 0; run < runs; run++)); do
    t0=$(now_us); LC_ALL=C sed -f "$work/replace.sed" "$data" >"$work/sed.evd"; t1=$(now_us)
    s=$((t1 - t0))
    [[ -z $best_sed || $s -lt $best_sed ]] && best_sed=$s
done

best_editor=""
for ((run = 0; run < runs; run++)); do
    "$exe" "$data" "Иван" "Иванов" "$work/editor.evd" >"$work/editor.txt"
    e=$(sed -n 's/^replace all \([0-9]*\) ms.*/\1/p' "$work/editor.txt")
    e=$((e * 1000))
    [[ -z $best_editor || $e -lt $best_editor ]] && best_editor=$e
    cmp -s "$work/sed.evd" "$work/editor.evd" || { echo "the editor's file differs from sed's" >&2; exit 1; }
done

echo "data:        $((size / 1000000)) MB, $count occurrences of the name"
sed 's/^/editor:      /' "$work/editor.txt"
printf 'best of %d:   sed %.0f ms, editor Replace All %.0f ms\n' "$runs" \
    "$(awk "BEGIN{print $best_sed/1000}")" "$(awk "BEGIN{print $best_editor/1000}")"
printf 'ratio:       editor / sed = %.2f\n' "$(awk "BEGIN{print $best_editor/$best_sed}")"
