#!/usr/bin/python3
"""`plevo-query publish` against a real CalDAV server.

Debian's Radicale is started on 127.0.0.1 (a free port, a password file, its
storage in a temporary folder) and stopped at the end. The sample data are
published; Debian's python3-caldav reads the collection back, and for every
day of a common and a leap year the events that recurring_ical_events expands
from it must be exactly what `plevo-query --tsv day` lists. Then, one step at
a time, on the same collection:
- a publish with nothing changed asks for the collection's tag and, when only another
  client's entry moved it, for the listing; it changes nothing;
- a changed comment changes exactly its resource, a deleted line removes
  exactly its resource, and an entry another client put there survives all;
- a wrong password, a password file others may read, a stopped server and a
  server that never answers each end with their message and status and leave
  the collection as it was;
- an entry changed on the server is kept and reported, and replaced by --force;
- a publish killed half-way and run again leaves exactly the right resources.

    publish-caldav.py PLEVO_QUERY SAMPLE_DIR
"""

import http.client
import importlib.util
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import xml.etree.ElementTree as ET

import caldav
import icalendar
from passlib.hash import apr_md5_crypt

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("ics_vs_day", os.path.join(HERE, "ics-vs-day.py"))
ics_vs_day = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ics_vs_day)

USER, PASSWORD = "anna", "Пароль с пробелом и ё"
FOREIGN_UID = "written-by-another-client@example.org"
EXIT_LOGIN, EXIT_UNREACHABLE, EXIT_CONFLICT = 4, 6, 7
MARK = "X-PLEVO-PUBLISHED"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    """Debian's Radicale on 127.0.0.1 with its data in `work`; with `log`, every
    request it receives is written there."""

    def __init__(self, work, user=USER, password=PASSWORD, log=None):
        self.port = free_port()
        self.config = os.path.join(work, "radicale.conf")
        self.log = log
        self.log_file = None
        users = os.path.join(work, "users")
        with open(users, "w") as f:
            f.write(f"{user}:{apr_md5_crypt.hash(password)}\n")
        with open(self.config, "w") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                    f"[auth]\ntype = htpasswd\nhtpasswd_filename = {users}\nhtpasswd_encryption = md5\n"
                    f"[rights]\ntype = owner_only\n"
                    f"[storage]\nfilesystem_folder = {os.path.join(work, 'storage')}\n"
                    f"[logging]\nlevel = {'info' if log else 'warning'}\n")
        self.process = None

    def start(self):
        output = subprocess.DEVNULL
        if self.log:
            output = self.log_file = open(self.log, "ab")
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "radicale", "--config", self.config],
                                        stdout=output, stderr=subprocess.STDOUT if self.log else output)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.1).close()
                return
            except OSError:
                assert self.process.poll() is None, "radicale did not start"
                time.sleep(0.05)
        raise AssertionError("radicale does not listen")

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(10)
            self.process = None
        if self.log_file is not None:
            self.log_file.close()
            self.log_file = None


class Folder:
    """plevo-query and its companion beside the sample data, in a folder of their own."""

    def __init__(self, work, sample):
        self.dir = os.path.join(work, "program")
        os.mkdir(self.dir)
        self.exe = os.path.join(self.dir, "plevo-query")
        shutil.copy(sys.argv[1], self.exe)
        shutil.copy(os.path.join(os.path.dirname(sys.argv[1]), "plevo-exchange"), self.dir)
        ics_vs_day.sample_folder(sample)(self.dir)
        ics_vs_day.write_cp1251(os.path.join(self.dir, "PlevoCalendar.ini"), ["[ShowDates]", "ShowFutureEvent=0"])
        self.password_file = os.path.join(work, "password")
        with open(self.password_file, "w") as f:
            f.write(PASSWORD + "\n")
        os.chmod(self.password_file, 0o600)

    def publish(self, url, *args, password_file=None, env=None, wait=True):
        command = [self.exe, "publish", url, "--from", "2027", "--user", USER,
                   "--password-file", password_file or self.password_file, *args]
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DBUS_SESSION_BUS_ADDRESS", "PLEVO_CALDAV_PASSWORD")}
        environment.update(env or {})
        if not wait:
            return subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        answer = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=300)
        return answer.returncode, answer.stdout, answer.stderr

    def export_uids(self):
        data = subprocess.run([self.exe, "ics", "--from", "2027"], check=True, capture_output=True).stdout
        return [str(e["UID"]) for e in icalendar.Calendar.from_ical(data).walk("VEVENT")]

    def edit_line(self, file, old, new):
        path = os.path.join(self.dir, "dates", file)
        with open(path, "rb") as f:
            lines = f.read().decode("cp1251").split("\r\n")
        lines = [new if line == old else line for line in lines if new is not None or line != old]
        with open(path, "wb") as f:
            f.write("\r\n".join(lines).encode("cp1251"))
        # A later change time, whatever the clock's grain.
        os.utime(path, (time.time() + 1, time.time() + 1))


def listing(port, path):
    """{resource name: ETag} of the collection, by a plain PROPFIND."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    import base64
    auth = base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
    connection.request("PROPFIND", path, body=b'<propfind xmlns="DAV:"><prop><getetag/></prop></propfind>',
                       headers={"Depth": "1", "Authorization": "Basic " + auth})
    reply = connection.getresponse()
    body = reply.read()
    assert reply.status == 207, reply.status
    found = {}
    for response in ET.fromstring(body).findall("{DAV:}response"):
        href = urllib.parse.unquote(response.find("{DAV:}href").text)
        etag = response.find(".//{DAV:}getetag")
        name = href[len(path):]
        if name and etag is not None:
            found[name] = etag.text
    return found


def read_back(url):
    """Every entry of the collection as python3-caldav reads it: {UID: VEVENT}."""
    client = caldav.DAVClient(url, username=USER, password=PASSWORD)
    entries = {}
    for event in caldav.Calendar(client=client, url=url).events():
        for component in icalendar.Calendar.from_ical(event.data).walk("VEVENT"):
            uid = str(component["UID"])
            assert uid not in entries, f"{uid} twice"
            entries[uid] = component
    return entries


def days_agree(folder, entries):
    """The entries, expanded over two years, against the day view of every day."""
    calendar = icalendar.Calendar()
    calendar.add("prodid", "-//test//publish//")
    calendar.add("version", "2.0")
    for uid, component in entries.items():
        if uid != FOREIGN_UID:
            calendar.add_component(component)
    exported, names, count = ics_vs_day.expand_with_recurring_ical_events(calendar.to_ical(), None)
    import datetime
    first = datetime.date(ics_vs_day.YEARS[0], 1, 1)
    end = datetime.date(ics_vs_day.YEARS[-1] + 1, 1, 1)
    mismatches = []
    import concurrent.futures
    days = [first + datetime.timedelta(days=n) for n in range((end - first).days)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for day, (rows, _) in zip(days, pool.map(lambda d: ics_vs_day.day_rows(folder.exe, d), days)):
            if rows != exported[day]:
                mismatches.append(f"{day}: day view {sorted(rows.elements())} server {sorted(exported[day].elements())}")
    assert not mismatches, "\n".join(mismatches[:20])
    return len(days), count


def put_foreign(url):
    client = caldav.DAVClient(url, username=USER, password=PASSWORD)
    caldav.Calendar(client=client, url=url).save_event(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//another client//EN\r\nBEGIN:VEVENT\r\n"
        f"UID:{FOREIGN_UID}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270310\r\n"
        "SUMMARY:Чужая встреча\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def changed(before, after):
    """(added, removed, changed) resource names."""
    return (sorted(after.keys() - before.keys()), sorted(before.keys() - after.keys()),
            sorted(n for n in before.keys() & after.keys() if before[n] != after[n]))


STARTED = time.monotonic()


def step(name):
    print(f"--- {time.monotonic() - STARTED:6.1f} s: {name}", flush=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    work = tempfile.mkdtemp(prefix="plevo-publish-")
    server = Radicale(work)
    try:
        folder = Folder(work, sys.argv[2])
        server.start()
        path = f"/{USER}/plevo/"
        url = f"http://127.0.0.1:{server.port}{path}"

        step("first publish makes the collection and puts every entry")
        status, out, err = folder.publish(url)
        assert status == 0, (status, out, err)
        expected = sorted(set(folder.export_uids()))
        assert out.startswith(f"добавлено: {len(expected)}, изменено: 0, удалено: 0"), out
        entries = read_back(url)
        assert sorted(entries) == expected, "the collection holds other UIDs than the export"
        assert all(MARK in component for component in entries.values())
        days, count = days_agree(folder, entries)
        print(f"ok   {len(entries)} resources; {days} days agree ({count} occurrences)")

        step("an entry of another client survives; nothing changed is a couple of requests, then one")
        put_foreign(url)
        before = listing(server.port, path)
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 0, удалено: 0"), (status, out, err)
        # The collection's tag moved with the other client's entry: the listing is read.
        assert out.strip().endswith("запросов к серверу: 2"), out
        assert listing(server.port, path) == before
        # Now the tag is the one this publish saw: it alone answers.
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 0, удалено: 0"), (status, out, err)
        assert out.strip().endswith("запросов к серверу: 1"), out
        assert listing(server.port, path) == before

        step("a changed comment changes exactly its resource")
        folder.edit_line("born.evd", first_plain_line(folder), first_plain_line(folder) + "{новый комментарий")
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 1, удалено: 0"), (status, out, err)
        after = listing(server.port, path)
        added, removed, modified = changed(before, after)
        assert not added and not removed and len(modified) == 1, (added, removed, modified)
        assert "новый комментарий" in str(read_back(url)[modified[0][:-4]].get("DESCRIPTION")), modified
        before = after

        step("a deleted line removes exactly its resource")
        deleted_line = first_plain_line(folder)
        folder.edit_line("born.evd", deleted_line, None)
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 0, удалено: 1"), (status, out, err)
        after = listing(server.port, path)
        assert changed(before, after) == ([], [modified[0]], []), changed(before, after)
        assert FOREIGN_UID + ".ics" in after
        before = after

        step("wrong password, an open password file, a stopped and a silent server change nothing")
        folder.edit_line("born.evd", first_plain_line(folder), first_plain_line(folder) + "{ещё комментарий")
        wrong = os.path.join(work, "wrong")
        with open(wrong, "w") as f:
            f.write("не тот пароль\n")
        os.chmod(wrong, 0o600)
        status, out, err = folder.publish(url, password_file=wrong)
        assert status == EXIT_LOGIN and f"не принял имя {USER} и пароль" in err, (status, err)
        assert PASSWORD not in err + out and "не тот пароль" not in err + out
        os.chmod(wrong, 0o644)
        status, out, err = folder.publish(url, password_file=wrong)
        assert status == EXIT_LOGIN and "могут читать другие пользователи" in err, (status, err)
        status, out, err = folder.publish(url, env={"PLEVO_CALDAV_PASSWORD": "и этот не тот"}, password_file=wrong)
        assert status == EXIT_LOGIN, (status, err)  # the file named wins, and is refused
        assert listing(server.port, path) == before
        server.stop()
        status, out, err = folder.publish(url)
        assert status == EXIT_UNREACHABLE and "недоступен" in err, (status, err)
        with socket.socket() as silent:
            silent.bind(("127.0.0.1", 0))
            silent.listen()
            silent_url = f"http://127.0.0.1:{silent.getsockname()[1]}{path}"
            started = time.monotonic()
            status, out, err = folder.publish(silent_url, "--timeout", "1")
            assert status == EXIT_UNREACHABLE and "не ответил за 1 с" in err, (status, err)
            assert time.monotonic() - started < 10
        server.start()
        assert listing(server.port, path) == before

        step("the password from the environment; an entry changed on the server is kept, then forced")
        status, out, err = folder.publish(url, env={"PLEVO_CALDAV_PASSWORD": PASSWORD}, password_file=None)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 1, удалено: 0"), (status, out, err)
        after = listing(server.port, path)
        target = changed(before, after)[2][0]
        entries = read_back(url)
        edited = entries[target[:-4]]
        edited["SUMMARY"] = icalendar.vText("Изменено на телефоне")
        client = caldav.DAVClient(url, username=USER, password=PASSWORD)
        calendar = icalendar.Calendar()
        calendar.add("prodid", "-//phone//EN")
        calendar.add("version", "2.0")
        calendar.add_component(edited)
        caldav.Calendar(client=client, url=url).save_event(calendar.to_ical().decode())
        folder.edit_line("born.evd", first_plain_line(folder), first_plain_line(folder).split("{")[0] + "{третий")
        status, out, err = folder.publish(url)
        assert status == EXIT_CONFLICT and "изменено на сервере другой программой" in err, (status, out, err)
        assert str(read_back(url)[target[:-4]]["SUMMARY"]) == "Изменено на телефоне"
        status, out, err = folder.publish(url, "--force")
        assert status == 0 and out.startswith("добавлено: 0, изменено: 1"), (status, out, err)
        assert str(read_back(url)[target[:-4]]["SUMMARY"]) != "Изменено на телефоне"

        step("a publish killed half-way is finished by the next one")
        extra = [f"{day}/{month} |Гость {month}-{day}{{комментарий" for month in range(1, 13) for day in range(1, 29)]
        with open(os.path.join(folder.dir, "dates", "born.evd"), "ab") as f:
            f.write(("\r\n" + "\r\n".join(extra) + "\r\n").encode("cp1251"))
        total_before = len(listing(server.port, path))
        process = folder.publish(url, wait=False)
        deadline = time.monotonic() + 60
        while len(listing(server.port, path)) < total_before + 50 and time.monotonic() < deadline:
            time.sleep(0.02)
        process.send_signal(signal.SIGKILL)
        process.wait()
        cut = len(listing(server.port, path)) - total_before
        assert 0 < cut < len(extra), f"{cut} of {len(extra)} were put before the kill"
        status, out, err = folder.publish(url)
        assert status == 0, (status, out, err)
        created = int(out.split(",")[0].split(": ")[1])
        assert created <= len(extra) - cut + 6, (cut, out)  # what was under way at the kill may go again
        entries = read_back(url)
        expected = sorted(set(folder.export_uids()) | {FOREIGN_UID})
        assert sorted(entries) == expected, "after the kill and a second publish the set differs"
        days, count = days_agree(folder, entries)
        print(f"ok   {cut} put before the kill; then {out.strip()}; {days} days agree")
    finally:
        server.stop()
        shutil.rmtree(work)
    print("ok   all steps")


def first_plain_line(folder):
    """The first event line of born.evd: a birthday of its own date, category and description."""
    with open(os.path.join(folder.dir, "dates", "born.evd"), "rb") as f:
        return next(line for line in f.read().decode("cp1251").split("\r\n") if line[:1].isdigit())


if __name__ == "__main__":
    main()
