#!/usr/bin/python3
"""The iCalendar export imported again gives the same day views.

`plevo-query ics` is run over a data folder for two whole years, one common
and one leap; `plevo-query import` turns the file back into event lines,
which go into a second folder with the same settings and name days. For
every day of those years `plevo-query --tsv day` must list in the second
folder exactly the rows it lists in the first: every column (the date, the
years elapsed, the text, the category's marker, the comment).

    ics-roundtrip.py PLEVO_QUERY SAMPLE_DIR CASE

CASE is "sample", "forms" or "forms-future", the folders of ics-vs-day.py.
"""

import collections
import concurrent.futures
import datetime
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("ics_vs_day", os.path.join(HERE, "ics-vs-day.py"))
ics_vs_day = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ics_vs_day)

YEARS = ics_vs_day.YEARS


def lay_program(folder, exe):
    target = os.path.join(folder, "plevo-query")
    shutil.copy(exe, target)
    shutil.copy(os.path.join(os.path.dirname(exe), "plevo-exchange"), folder)
    return target


def without_final_blanks(cell):
    """libical's reader drops the blanks at the end of a text value (of each
    line of it): the one difference a calendar file cannot carry."""
    return "\\r\\n".join(part.rstrip(" ") for part in cell.split("\\r\\n"))


def day_rows(exe, day):
    """Every row the day view lists, every column but the sort key, as a multiset."""
    answer = subprocess.run([exe, "--tsv", "day", day.isoformat()], check=True, capture_output=True, text=True)
    lines = answer.stdout.split("\n")
    separator = lines.index("--")
    rows = collections.Counter()
    for line in lines[1:separator]:
        date, elapsed, text, marker, comment = line.split("\t")[:5]
        rows[(date, elapsed, without_final_blanks(text), marker, without_final_blanks(comment))] += 1
    return rows


def check(name, lay, settings):
    work = tempfile.mkdtemp(prefix="plevo-roundtrip-")
    try:
        original, again = os.path.join(work, "original"), os.path.join(work, "again")
        os.mkdir(original)
        os.mkdir(again)
        exe = lay_program(original, sys.argv[1])
        lay(original)
        ics_vs_day.write_cp1251(os.path.join(original, "PlevoCalendar.ini"), settings)

        exported = subprocess.run([exe, "ics", "--from", str(YEARS[0]), "--to", str(YEARS[-1])], capture_output=True)
        assert exported.returncode == 0, exported.stderr.decode()
        ics = os.path.join(work, "export.ics")
        with open(ics, "wb") as f:
            f.write(exported.stdout)
        imported = subprocess.run([exe, "import", ics], capture_output=True)
        assert imported.returncode == 0, imported.stderr.decode()
        summary = imported.stderr.decode()
        assert "пропущено 0" in summary, summary

        exe_again = lay_program(again, sys.argv[1])
        os.mkdir(os.path.join(again, "dates"))
        with open(os.path.join(again, "dates", "imported.evd"), "wb") as f:
            f.write(imported.stdout)
        ics_vs_day.write_cp1251(os.path.join(again, "evdfile.ini"), ["imported.evd"])
        shutil.copy(os.path.join(original, "names.inf"), again)
        shutil.copy(os.path.join(original, "PlevoCalendar.ini"), again)

        first, end = datetime.date(YEARS[0], 1, 1), datetime.date(YEARS[-1] + 1, 1, 1)
        days = [first + datetime.timedelta(days=n) for n in range((end - first).days)]
        mismatches = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            before = pool.map(lambda d: day_rows(exe, d), days)
            after = pool.map(lambda d: day_rows(exe_again, d), days)
            for day, rows, rows_again in zip(days, before, after):
                if rows != rows_again:
                    mismatches.append(f"{day}: original {sorted(rows.elements())}\n"
                                      f"{' ' * 12}imported {sorted(rows_again.elements())}")
        if mismatches:
            print(f"FAIL {name}: {len(mismatches)} differences", *mismatches[:20], sep="\n")
            return False
        print(f"ok   {name}: {len(days)} days agree; {summary.strip()}")
        return True
    finally:
        shutil.rmtree(work)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    future_off = ["[ShowDates]", "ShowFutureEvent=0"]
    future_on_born_hidden = ["[ShowDates]", "ShowFutureEvent=1", "ShowBorn=0"]
    cases = {
        "sample": ("sample data", ics_vs_day.sample_folder(sys.argv[2]), future_off),
        "forms": ("every date form", ics_vs_day.generated_folder, future_off),
        "forms-future": ("every date form, future events, births hidden", ics_vs_day.generated_folder,
                         future_on_born_hidden),
    }
    sys.exit(0 if check(*cases[sys.argv[3]]) else 1)


if __name__ == "__main__":
    main()
