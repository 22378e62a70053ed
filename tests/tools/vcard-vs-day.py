#!/usr/bin/python3
"""Contacts imported by plevo-query, checked against an independent reader.

A generated set of cards in vCard 2.1 (QUOTED-PRINTABLE with soft line
breaks, CHARSET), 3.0 (folded lines, escaped commas) and 4.0 (dates without
a year), with names in Cyrillic, Latin and Greek, several cards per file, is
read by Debian's vobject and imported by `plevo-query import` into a data
folder. For every card with a date, `plevo-query --tsv day` on that date (in
a year after it) must list exactly that person's birthday, with the years
elapsed when the card gives the year.

    vcard-vs-day.py PLEVO_QUERY
"""

import datetime
import os
import random
import shutil
import subprocess
import sys
import tempfile

import vobject

YEAR = 2028  # a leap year, so that 29 February is a day of it
NAMES = [
    ("Анна", "Петрова"), ("Иван", "Сидоров"), ("Ольга", "Кузнецова-Смирнова"), ("Пётр", "Ёлкин"),
    ("John", "Smith"), ("Mary-Ann", "O'Neil"), ("Zoë", "Brontë"), ("Élodie", "Durand"),
    ("Ελένη", "Παπαδοπούλου"), ("Γιώργος", "Νικολάου"), ("Σοφία", "Αλεξίου"), ("Δημήτρης", "Κωνσταντίνου"),
]


def fold(line, width=75):
    """RFC 6350 folding at octets, never inside a UTF-8 character."""
    data = line.encode("utf-8")
    parts, start, limit = [], 0, width
    while len(data) - start > limit:
        cut = start + limit
        while (data[cut] & 0xC0) == 0x80:
            cut -= 1
        parts.append(data[start:cut])
        start, limit = cut, width - 1
    parts.append(data[start:])
    return b"\r\n ".join(parts).decode("utf-8")


def quoted_printable(text):
    """QUOTED-PRINTABLE of vCard 2.1 with soft line breaks ("=" at the end of a
    line) between characters, as phones write it (vobject decodes each line
    on its own, so a character split over two lines would defeat it)."""
    lines, line = [], ""
    for character in text:
        encoded = "".join(f"={byte:02X}" for byte in character.encode("utf-8")) \
            if not character.isascii() or character in "=;" else character
        if len(line) + len(encoded) > 60:
            lines.append(line + "=")
            line = ""
        line += encoded
    return "\r\n".join(lines + [line])


def card(version, given, family, date, known_year, padding):
    full = f"{given} {family}{padding}"
    lines = ["BEGIN:VCARD", f"VERSION:{version}"]
    if version == "2.1":
        lines.append("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quoted_printable(f"{family};{given};;;"))
        lines.append("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quoted_printable(full))
        bday = date.strftime("%Y-%m-%d") if known_year else date.strftime("--%m%d")
        lines.append("TEL;CELL:+7000000" + str(date.toordinal() % 10000).zfill(4))
        lines.append(f"BDAY:{bday}")
    elif version == "3.0":
        lines.append(fold(f"N:{family};{given};;;"))
        lines.append(fold("FN:" + full.replace(",", "\\,")))
        if known_year:
            lines.append(f"BDAY;VALUE=date:{date.strftime('%Y-%m-%d')}")
        else:
            lines.append(f"BDAY;X-APPLE-OMIT-YEAR=1604:1604-{date.strftime('%m-%d')}")
    else:
        lines.append(fold("FN:" + full.replace(",", "\\,")))
        lines.append(f"BDAY:{date.strftime('%Y%m%d') if known_year else date.strftime('--%m%d')}")
    lines.append("END:VCARD")
    return "\r\n".join(lines) + "\r\n"


def generate(rng):
    """Files of cards and, for each card, its version; every card on a day of its own."""
    days = rng.sample(range(366), 3 * len(NAMES))
    files = {}
    for index, version in enumerate(("2.1", "3.0", "4.0")):
        text = []
        for n, (given, family) in enumerate(NAMES):
            day = datetime.date(YEAR, 1, 1) + datetime.timedelta(days=days[index * len(NAMES) + n])
            known_year = n % 2 == 0 and not (day.month == 2 and day.day == 29)
            birth = day.replace(year=rng.randrange(1930, 2020)) if known_year else day
            # Long names that a writer must fold, with a comma that 3.0 and 4.0 escape.
            # (2.1 has no escapes: there a comma is one, but vobject reads a list, so none.)
            padding = ("," if version != "2.1" else " -") + " очень длинное прозвище" * 3 if n % 4 == 1 else ""
            text.append(card(version, given, family, birth, known_year, padding))
        files[f"contacts-{version}.vcf"] = "".join(text)
    # A card without a date is left out and counted.
    files["contacts-4.0.vcf"] += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Без Даты\r\nEND:VCARD\r\n"
    return files


def expected_from_vobject(text):
    """(name, month, day, year or None) of every card with a date, as vobject reads it."""
    people = []
    for contact in vobject.readComponents(text, allowQP=True):
        if "bday" not in contact.contents:
            continue
        line = contact.contents["bday"][0]
        value = line.value
        omit = line.params.get("X-APPLE-OMIT-YEAR", [None])[0]
        if value.startswith("--"):
            digits = value[2:].replace("-", "")
            year = None
        else:
            digits = value.replace("-", "")[:8]
            year = int(digits[:4])
            digits = digits[4:]
            if omit is not None and int(omit) == year:
                year = None
        people.append((contact.fn.value, int(digits[:2]), int(digits[2:4]), year))
    return people


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(20270612)
    work = tempfile.mkdtemp(prefix="plevo-vcard-")
    try:
        exe = os.path.join(work, "plevo-query")
        shutil.copy(sys.argv[1], exe)
        shutil.copy(os.path.join(os.path.dirname(sys.argv[1]), "plevo-exchange"), work)
        files = generate(rng)
        paths, people = [], []
        for name, text in files.items():
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(text.encode("utf-8"))
            paths.append(path)
            people += expected_from_vobject(text)
        assert len(people) == 3 * len(NAMES), len(people)

        imported = subprocess.run([exe, "import", *paths], capture_output=True)
        assert imported.returncode == 0, imported.stderr.decode()
        summary = imported.stderr.decode().strip()
        assert summary == f"plevo-query: импортировано {len(people)}, пропущено 1 (нет даты: 1)", summary
        os.mkdir(os.path.join(work, "dates"))
        with open(os.path.join(work, "dates", "contacts.evd"), "wb") as f:
            f.write(imported.stdout)
        with open(os.path.join(work, "evdfile.ini"), "wb") as f:
            f.write(b"contacts.evd\r\n")
        open(os.path.join(work, "names.inf"), "wb").close()

        failures = []
        for name, month, day, year in people:
            answer = subprocess.run([exe, "--tsv", "day", f"{YEAR}-{month:02}-{day:02}"],
                                    check=True, capture_output=True, text=True).stdout
            rows = [row.split("\t") for row in answer.split("\n")[1:answer.split("\n").index("--")]]
            # One row: the birthday under the name (blanks around it dropped), its
            # year in the date cell and the years since then, or "***" for none.
            ok = len(rows) == 1 and rows[0][2:5] == [f"День рождения {name.strip()}!", "|", ""]
            if ok and year:
                ok = rows[0][0].endswith(f" {year}") and rows[0][1].split(" ")[0] == str(YEAR - year)
            elif ok:
                ok = rows[0][1] == "***" and len(rows[0][0].split(" ")) == 2
            if not ok:
                failures.append(f"{name} ({day}.{month}.{year}): day view {rows}")
        if failures:
            print(f"FAIL: {len(failures)} of {len(people)} cards", *failures, sep="\n")
            sys.exit(1)
        print(f"ok   {len(people)} cards in three versions: every birthday on its day; {summary}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
