#!/usr/bin/env bash
# Time and peak memory of `plevo-query ics` over the widest range it allows
# (200 years) for 5 000 lines counted from Easter, each of which is an entry
# per year: about a million entries. The goal: a few seconds of processor time
# and a few hundred MB.
#
#   bench/ics-feasts.sh [path/to/plevo-query] [lines]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo-query}
lines=${2:-5000}
[[ -x $exe ]] || { echo "plevo-query not found at $exe (build it, or pass its path)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/plevo-query"
mkdir "$work/dates"
python3 - "$work" "$lines" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
kinds = ("Пасха", "Easter")
lines = [f"{kinds[i % 2]}{'+' if i % 3 else '-'}{i % 401} +Праздник {i}{{комментарий {i}" for i in range(count)]
with open(os.path.join(work, "dates", "feasts.evd"), "wb") as f:
    f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
with open(os.path.join(work, "evdfile.ini"), "wb") as f:
    f.write(b"feasts.evd\r\n")
PY

# Processor time and the peak resident memory of the export, from the kernel's accounting of the child.
python3 - "$work" <<'PY'
import resource, subprocess, sys
work = sys.argv[1]
with open(f"{work}/dates.ics", "wb") as out:
    subprocess.run([f"{work}/plevo-query", "ics", "--from", "1800", "--to", "2000"], stdout=out, check=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
size = sum(1 for line in open(f"{work}/dates.ics", "rb") if line.startswith(b"BEGIN:VEVENT"))
print(f"entries:   {size}")
print(f"processor: {usage.ru_utime + usage.ru_stime:.2f} s")
print(f"peak:      {usage.ru_maxrss // 1024} MB")
PY
