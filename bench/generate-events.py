#!/usr/bin/env python3
"""Lays generated event data into a folder, as the benchmarks need it.

    generate-events.py FOLDER LINES [cp1251|utf-8]

FOLDER/dates/big.evd gets LINES event lines in a mix like hand-written files:
dated and yearless fixed days, days of every month, weekday rules, years
before the common era, comments, all seven categories; FOLDER/evdfile.ini
lists it and FOLDER/names.inf holds one name day. Code page 1251 with CR LF,
or UTF-8 with LF as a Linux editor writes it. The same arguments always give
the same events.
"""
import os
import random
import sys

if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["cp1251"], ["utf-8"]):
    sys.exit(__doc__)
work, count = sys.argv[1], int(sys.argv[2])
encoding = sys.argv[3] if len(sys.argv) == 4 else "cp1251"
newline = "\n" if encoding == "utf-8" else "\r\n"
rnd = random.Random(20030606)
words = ("Москва день праздник память рождения битва открытие война мир корабль поэт "
         "художник учёный собор икона город основан первый полёт договор победа театр").split()
weekdays = ["вс", "пн", "вт", "ср", "чт", "пт", "сб"]
out = []
for _ in range(count):
    kind = rnd.randrange(100)
    day, month = rnd.randint(1, 28), rnd.randint(1, 12)
    sep = "." if rnd.randrange(4) == 0 else "/"
    if kind < 45:
        year = -rnd.randint(1, 800) if rnd.randrange(100) == 0 else rnd.randint(1000, 2024)
        date = f"{day}{sep}{month}{sep}{year}"
    elif kind < 80:
        date = f"{day}{sep}{month}"
    elif kind < 87:
        date = f"{day}/0"
    else:
        date = f"{rnd.randint(1, 5)}{rnd.choice(weekdays)}/{month}"
    text = " ".join(rnd.choice(words) for _ in range(rnd.randint(2, 3)))
    if rnd.randrange(5) == 0:
        text += "{" + rnd.choice(words)
    out.append(f"{date} {rnd.choice('!:%|=+*')}{text}")
os.makedirs(f"{work}/dates", exist_ok=True)
with open(f"{work}/dates/big.evd", "wb") as f:
    f.write((newline.join(out) + newline).encode(encoding))
with open(f"{work}/evdfile.ini", "wb") as f:
    f.write(b"big.evd\r\n")
with open(f"{work}/names.inf", "wb") as f:
    f.write(("6/6 Иван,Мария" + newline).encode(encoding))
