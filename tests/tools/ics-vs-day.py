#!/usr/bin/python3
"""The iCalendar export read back by an independent reader.

`plevo-query ics` is run over a data folder; Debian's icalendar parses the
file and recurring_ical_events expands it over two whole years, one common
and one leap (or Debian's calcurse imports it and lists those years). For
every day the summaries (and, where the reader gives them, descriptions and
categories) of the expanded events must be exactly the rows
`plevo-query --tsv day` lists for that day, and the name-day entries exactly
its name days.

    ics-vs-day.py PLEVO_QUERY SAMPLE_DIR CASE

CASE is "sample" (the sample data), "forms" (a generated folder that holds
every date form), "forms-future" (the same with the future-event rule on
and one category hidden), or "sample-calcurse" (the sample read by calcurse).
"""

import collections
import concurrent.futures
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import icalendar
import recurring_ical_events

YEARS = (2027, 2028)  # a common year and a leap year
CATEGORIES = {
    "!": "Праздники", ":": "Траур", "%": "Общие события", "|": "Дни рождения",
    "=": "Родился", "+": "Церковные праздники", "*": "События пользователя",
}
NAME_DAYS = "Именинники"
NO_DATA = " Данных нет"


def write_cp1251(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


def generated_folder(folder):
    """Every date form, the odd ones included, in every category."""
    long_words = "Очень длинное описание события кириллицей, чтобы строка файла была длиннее 75 октетов " * 3
    long_word = "Длинноесловобезпробелов" * 8
    events = [
        # yearly days, with and without a year, both separators
        "9/5 !День Победы{в Великой Отечественной войне 1941-1945 годов",
        "6/06/1799 =Пушкин{26 мая по старому стилю{«Я памятник себе воздвиг...»",
        "6.06.1799 =Пушкин, копия с точками",
        "1/1 !Новый год",
        "1/1 !Новый год",  # the same line twice: two entries
        "31/12 *Подвести итоги года",
        "1/1/1 %Первый день первого года",
        "19.08.14 %Смерть императора Августа",
        # 29 February: leap years only, also from a year that has none
        "29/2 *Високосный день",
        "29/2/1900 *С 1900 года (в нём 29 февраля нет)",
        "29.02.2024 |Лёши",
        "29/2/2028 %Событие 2028 года",
        # every month
        "25/0 *Оплатить квартиру",
        "25/ *Оплатить квартиру, без нуля",
        "31/0 *Последнее число, если оно есть",
        "30/0 *Тридцатое",
        "29/0 *Двадцать девятое",
        "15/0/2028 *Каждый месяц с 2028 года",
        # weekday rules: n-th and last, yearly and monthly, with a year
        "2вс/8 !День строителя",
        "5вс/11 !День матери",
        "1пн/9 %Первый понедельник сентября",
        "3ср/2 %Третья среда февраля",
        "5сб/2 %Последняя суббота февраля",
        "4чт/12 %Четвёртый четверг декабря",
        "5пт/0 *Последняя пятница месяца",
        "1вс/ *Первое воскресенье месяца",
        "2вт/0/2028 *Второй вторник месяца с 2028 года",
        "1вс/1/2028 %Первое воскресенье января 2028 года",
        "3пт/3/1990 %Третья пятница марта с 1990 года",
        # days counted from Easter, Orthodox and Western, reaching into the years next to their Easter's
        "Пасха +Светлое Христово Воскресение (Пасха)",
        "Пасха-7 +Вербное воскресенье{двунадесятый праздник",
        "Пасха+49 +Троица",
        "Пасха+400 %Четыреста дней после Пасхи",
        "Пасха-400 %Четыреста дней до Пасхи",
        "Easter %Western Easter",
        "Easter+1 *Easter Monday",
        # before the common era and after the calendar's years
        "15.03.-44 %Убийство Гая Юлия Цезаря{мартовские иды",
        "3.01.-106 =Марк Туллий Цицерон",
        "1/1/2028 %Будущее: 2028",
        "6/6/2050 %Будущее: 2050",
        "6/6/20000 %Будущее: 20000",
        # numbers the date field reads its own way
        "$A/5 %День из шестнадцатеричного числа",
        "+7/6 %День со знаком плюс",
        "65542/1 %День из числа, которое не влезает в 16 бит",
        "6/65548 %Месяц из числа, которое не влезает в 16 бит",
        # text that iCalendar escapes, folds or cannot hold as it is
        # (No backslash before an "n": the reader of this Debian release takes "\\\\n" for a line break.)
        "12/4 %Запятая, точка с запятой; обратная косая \\ и путь C:\\data\\{комментарий, с; \\ знаками{и второй строкой",
        "13/4 %" + long_words + "{" + long_words,
        "14/4 %" + long_word + "{" + long_word,
        "15/4 %Табуляция\tвнутри текста",
        "16/4 |Кати{с комментарием",
        "17/4 +Церковный{праздник",
        "18/4 :Траур",
        "19/4 =Родился кто-то",
        "20/4 *Своё{",
        # never listed: counted on standard error
        "31/4 %Тридцать первое апреля",
        "30/2 %Тридцатое февраля",
        "0/5 %Нулевой день",
        "6/13 %Тринадцатый месяц",
        "6вс/5 %Шестое воскресенье",
        "2хх/5 %Нет такого дня недели",
        "6/x/1990 %Месяц не число",
        "сегодня !Без даты",
        "6/6      ",
        "6/6 Xнеизвестный знак",
        "Пасха+x +Сдвиг не число",
    ]
    names = [
        "6/6 Иван,Мария",
        "2вс/8 Строитель",
        "1вс/ Ежемесячный, Второй",
        "6/0 Никогда",
        "29/2 Касьян",
        "7/6/2050 Пётр",
        "безпробела",
        "8/6 ,,Пустые,",
        "Пасха+9 Радоница",
    ]
    os.mkdir(os.path.join(folder, "dates"))
    write_cp1251(os.path.join(folder, "dates", "every-form.evd"), events[:30])
    write_cp1251(os.path.join(folder, "dates", "odd.evd"), events[30:])
    write_cp1251(os.path.join(folder, "evdfile.ini"), ["every-form.evd", "odd.evd"])
    write_cp1251(os.path.join(folder, "names.inf"), names)


def sample_folder(sample):
    def lay(folder):
        for name in ("dates", "evdfile.ini", "names.inf"):
            source = os.path.join(sample, name)
            target = os.path.join(folder, name)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, target)
    return lay


def unescape_tsv(cell):
    out, i = [], 0
    while i < len(cell):
        if cell[i] == "\\" and i + 1 < len(cell):
            out.append({"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}[cell[i + 1]])
            i += 2
        else:
            out.append(cell[i])
            i += 1
    return "".join(out)


def day_rows(exe, day):
    """What the day view lists: (summary, description lines, category) rows and the names."""
    answer = subprocess.run([exe, "--tsv", "day", day.isoformat()], check=True, capture_output=True, text=True)
    lines = answer.stdout.split("\n")
    separator = lines.index("--")
    rows = collections.Counter()
    for line in lines[1:separator]:
        date, elapsed, shown, marker, comment, key = (unescape_tsv(c) for c in line.split("\t"))
        if shown == NO_DATA and not marker:
            continue
        if comment:
            assert shown.startswith("* "), shown
            shown = shown[2:]
        comment_lines = comment[2:].split("\r\n") if comment else []
        rows[(shown, "\n".join(comment_lines), CATEGORIES[marker])] += 1
    names = collections.Counter(n.strip() for n in lines[separator + 1:] if n.strip())
    return rows, names


def export(exe, *args):
    answer = subprocess.run([exe, "ics", "--from", str(YEARS[0]), "--names", *args], capture_output=True)
    assert answer.returncode == 0, answer.stderr.decode()
    return answer.stdout, answer.stderr.decode()


def check_format(data):
    assert data.endswith(b"\r\n"), "the file ends with CR LF"
    for number, line in enumerate(data.split(b"\r\n")[:-1], 1):
        assert b"\n" not in line and b"\r" not in line, f"line {number}: a bare line break"
        assert len(line) <= 75, f"line {number} is {len(line)} octets long"
    data.decode("utf-8")  # strictly UTF-8, no folded-apart characters


def expand_with_recurring_ical_events(data, work):
    """(summary, description, category) per day and the name days per day, and the number of entries."""
    calendar = icalendar.Calendar.from_ical(data)
    for component in calendar.walk():
        assert not component.errors, f"{component.name}: {component.errors}"
    expanded = recurring_ical_events.of(calendar).between(
        datetime.date(YEARS[0], 1, 1), datetime.date(YEARS[-1] + 1, 1, 1))

    exported = collections.defaultdict(collections.Counter)
    exported_names = collections.defaultdict(collections.Counter)
    for event in expanded:
        day = event["DTSTART"].dt
        assert isinstance(day, datetime.date) and not isinstance(day, datetime.datetime), day
        assert event["TRANSP"] == "TRANSPARENT"
        summary = str(event["SUMMARY"])
        category = event["CATEGORIES"].to_ical().decode()
        description = str(event.get("DESCRIPTION", ""))
        if category == NAME_DAYS:
            assert summary.startswith(NAME_DAYS + ": "), summary
            exported_names[day].update(summary[len(NAME_DAYS) + 2:].split(", "))
            continue
        # The event's year heads the description where the start date cannot show it.
        if description.startswith("Год: "):
            description = description.partition("\n")[2]
        exported[day][(summary, description, category)] += 1
    return exported, exported_names, len(expanded)


def expand_with_calcurse(data, work):
    """The summaries calcurse lists per day (it keeps no description or category) and the name days."""
    ics = os.path.join(work, "dates.ics")
    with open(ics, "wb") as f:
        f.write(data)
    store, conf = os.path.join(work, "calcurse-data"), os.path.join(work, "calcurse-conf")
    os.mkdir(store)
    os.mkdir(conf)
    base = ["calcurse", "-C", conf, "-D", store]
    imported = subprocess.run(base + ["-i", ics], check=True, capture_output=True, text=True).stdout
    assert " 0 skipped" in imported, imported
    listing = subprocess.run(
        base + ["-Q", "--from", f"01/01/{YEARS[0]}", "--to", f"12/31/{YEARS[-1]}",
                "--format-event", " * %m\n", "--format-recur-event", " * %m\n"],
        check=True, capture_output=True, text=True).stdout
    exported = collections.defaultdict(collections.Counter)
    exported_names = collections.defaultdict(collections.Counter)
    day, entries = None, 0
    for line in listing.split("\n"):
        if line.endswith(":") and not line.startswith(" "):
            day = datetime.datetime.strptime(line[:-1], "%m/%d/%y").date()
        elif line.startswith(" * "):
            summary = line[3:]
            entries += 1
            if summary.startswith(NAME_DAYS + ": "):
                exported_names[day].update(summary[len(NAME_DAYS) + 2:].split(", "))
            else:
                exported[day][summary] += 1
    return exported, exported_names, entries


def check(name, lay, settings, reader):
    work = tempfile.mkdtemp(prefix="plevo-ics-")
    try:
        exe = os.path.join(work, "plevo-query")
        shutil.copy(sys.argv[1], exe)
        # ics is carried out by the companion beside plevo-query.
        shutil.copy(os.path.join(os.path.dirname(sys.argv[1]), "plevo-exchange"), work)
        lay(work)
        write_cp1251(os.path.join(work, "PlevoCalendar.ini"), settings)

        data, notes = export(exe)
        again, _ = export(exe)
        assert data == again, "a second export of the same data differs"
        check_format(data)
        assert b"RDATE" not in data, "a list of days that some readers drop"

        exported, exported_names, expanded = reader(data, work)
        summaries_only = reader is expand_with_calcurse

        first, end = datetime.date(YEARS[0], 1, 1), datetime.date(YEARS[-1] + 1, 1, 1)
        days = [first + datetime.timedelta(days=n) for n in range((end - first).days)]
        mismatches = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for day, (rows, names) in zip(days, pool.map(lambda d: day_rows(exe, d), days)):
                if summaries_only:
                    rows = collections.Counter(row[0] for row in rows.elements())
                if rows != exported[day]:
                    mismatches.append(f"{day}: day view {sorted(rows.elements())}\n"
                                      f"{' ' * 12}export   {sorted(exported[day].elements())}")
                if names != exported_names[day]:
                    mismatches.append(f"{day}: names {sorted(names.elements())} "
                                      f"export {sorted(exported_names[day].elements())}")
        if mismatches:
            print(f"FAIL {name}: {len(mismatches)} differences", *mismatches[:20], sep="\n")
            return False
        print(f"ok   {name}: {len(days)} days, {expanded} entries agree; {notes.strip() or 'no notes'}")
        return True
    finally:
        shutil.rmtree(work)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    future_off = ["[ShowDates]", "ShowFutureEvent=0"]
    future_on_born_hidden = ["[ShowDates]", "ShowFutureEvent=1", "ShowBorn=0"]
    recurring, calcurse = expand_with_recurring_ical_events, expand_with_calcurse
    cases = {
        "sample": ("sample data", sample_folder(sys.argv[2]), future_off, recurring),
        "forms": ("every date form", generated_folder, future_off, recurring),
        "forms-future": ("every date form, future events, births hidden", generated_folder, future_on_born_hidden,
                         recurring),
        "sample-calcurse": ("sample data in calcurse", sample_folder(sys.argv[2]), future_off, calcurse),
    }
    sys.exit(0 if check(*cases[sys.argv[3]]) else 1)


if __name__ == "__main__":
    main()
