#!/usr/bin/python3
"""`PlevoCalendar --remind` against a session bus of its own.

A private dbus-daemon (no service activation, so no real notification daemon
starts) and, where a case needs one, a tiny recorder that owns
org.freedesktop.Notifications and writes every Notify call into a JSON file.
The program runs in a folder of its own with event data written for today.

    reminder-dbus.py PLEVOCALENDAR
    reminder-dbus.py --recorder ADDRESS OUT.json CAPABILITIES ANSWER   (used by the cases)
"""

import datetime
import html
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def recorder(address, out, capabilities, answer):
    """Owns the notification service: records Notify, then answers as told
    ("none", "click": the default action, "close": the notification closed)."""
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)

    class Notifications(dbus.service.Object):
        @dbus.service.method(SERVICE, in_signature="", out_signature="as")
        def GetCapabilities(self):
            return [c for c in capabilities.split(",") if c]

        @dbus.service.method(SERVICE, in_signature="", out_signature="ssss")
        def GetServerInformation(self):
            return ("recorder", "plevo tests", "1", "1.2")

        @dbus.service.method(SERVICE, in_signature="susssasa{sv}i", out_signature="u")
        def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
            with open(out, "w", encoding="utf-8") as f:
                json.dump({"app_name": str(app_name), "app_icon": str(app_icon), "summary": str(summary),
                           "body": str(body), "actions": [str(a) for a in actions],
                           "hints": {str(k): str(v) for k, v in hints.items()},
                           "expire_timeout": int(expire_timeout)}, f, ensure_ascii=False)
            if answer == "click":
                GLib.timeout_add(200, lambda: self.ActionInvoked(7, "default") and False)
            elif answer == "close":
                GLib.timeout_add(200, lambda: self.NotificationClosed(7, 2) and False)
            return 7

        @dbus.service.signal(SERVICE, signature="us")
        def ActionInvoked(self, id, action_key):
            pass

        @dbus.service.signal(SERVICE, signature="uu")
        def NotificationClosed(self, id, reason):
            pass

    name = dbus.service.BusName(SERVICE, bus)
    Notifications(name, PATH)
    print("ready", flush=True)
    GLib.MainLoop().run()


class Bus:
    """A dbus-daemon of its own; optionally a recorder on it."""

    def __init__(self, work):
        conf = os.path.join(work, "bus.conf")
        with open(conf, "w") as f:
            f.write(BUS_CONFIG.format(dir=work))
        # Its complaints (an fd limit it may not raise) are no business of the test.
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + conf, "--print-address", "--nofork"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.recorder = None

    def record(self, out, capabilities, answer):
        self.recorder = subprocess.Popen([sys.executable, __file__, "--recorder", self.address, out,
                                          capabilities, answer], stdout=subprocess.PIPE, text=True)
        assert self.recorder.stdout.readline().strip() == "ready", "the recorder did not start"

    def close(self):
        for process in (self.recorder, self.daemon):
            if process:
                process.terminate()
                process.wait()


def today_field(offset=0):
    day = datetime.date.today() + datetime.timedelta(days=offset)
    return f"{day.day}/{day.month}"


def lay_data(work, program, events, names):
    shutil.copy(program, os.path.join(work, "PlevoCalendar"))
    os.mkdir(os.path.join(work, "dates"))
    with open(os.path.join(work, "dates", "events.evd"), "wb") as f:
        f.write("".join(line + "\r\n" for line in events).encode("cp1251"))
    with open(os.path.join(work, "evdfile.ini"), "wb") as f:
        f.write(b"events.evd\r\n")
    with open(os.path.join(work, "names.inf"), "wb") as f:
        f.write("".join(line + "\r\n" for line in names).encode("cp1251"))
    with open(os.path.join(work, "PlevoCalendar.ini"), "wb") as f:
        f.write(b"[Reminder]\r\nAtLogin=1\r\nDaysAhead=3\r\n")


def add_endless_file(work):
    """A listed event file of 64 GB without a line break (sparse: it takes no
    disk), more than the address space the case allows."""
    with open(os.path.join(work, "dates", "huge.evd"), "wb") as f:
        f.truncate(64 << 30)
    with open(os.path.join(work, "evdfile.ini"), "ab") as f:
        f.write(b"huge.evd\r\n")


def limit_address_space():
    # Far above what the reminder needs, far below what the file asks for.
    resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))


def remind(work, address, scarce=False):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([os.path.join(work, "PlevoCalendar"), "--remind"], env=env, capture_output=True,
                          text=True, timeout=60, preexec_fn=limit_address_space if scarce else None)


def programs_running(path):
    """Process ids whose executable is `path`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/exe") == path:
                found.append(int(pid))
        except OSError:
            pass
    return found


WEEKDAYS = ["понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"]
MONTHS = ["января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября",
          "ноября", "декабря"]


def expected_summary():
    today = datetime.date.today()
    return f"Сегодня, {WEEKDAYS[today.weekday()]}, {today.day} {MONTHS[today.month - 1]} {today.year}"


EVENTS = [
    today_field(0) + " !Праздник <b>сегодня</b> & завтра{с комментарием",
    today_field(1) + " |мамы",
    today_field(1) + " %Не день рождения",
    today_field(5) + " |за окном",
]
NAMES = [today_field(0) + " Иван,Мария"]
LINES = ["Праздник <b>сегодня</b> & завтра", "Именинники: Иван, Мария", "Завтра: День рождения мамы!"]


# Event text that must stay text: a NUL (the lines after it must still be
# there), an escape sequence, a C1 control, tags, a link and entities.
HOSTILE = [
    today_field(0) + " !До\0после",
    today_field(0) + " !Цвет \x1b[31mкрасный\x1b[0m, звонок\x07",
    today_field(0) + " !<b>x</b> и <a href=\"http://example.org/\">ссылка</a> &amp; &lt;",
]
HOSTILE_LINES = ["<b>x</b> и <a href=\"http://example.org/\">ссылка</a> &amp; &lt;",
                 "Цвет ?[31mкрасный?[0m, звонок", "До?после"]
# A server that does not announce markup gets "<", ">" and "&" as look-alikes.
LOOKALIKE = str.maketrans({"<": "\u02c2", ">": "\u02c3", "&": "\uff06"})


def silent_socket(work):
    """A socket that takes connections (the kernel's backlog accepts them) and
    never answers, as a bus that hangs."""
    import socket
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(work, "silent"))
    listener.listen(16)
    return listener


def case(name, program, capabilities=None, answer="none", events=EVENTS, bus=True, scarce=False, hang=None):
    """hang: "socket" for a bus address whose socket never answers, "stopped"
    for a bus daemon stopped with SIGSTOP."""
    work = tempfile.mkdtemp(prefix="plevo-remind-")
    daemon = None
    listener = None
    try:
        lay_data(work, program, events, NAMES)
        if scarce:
            add_endless_file(work)
        address = "unix:path=" + os.path.join(work, "no-bus-here")
        if hang == "socket":
            listener = silent_socket(work)
            address = "unix:path=" + os.path.join(work, "silent")
        if bus:
            daemon = Bus(work)
            address = daemon.address
            if capabilities is not None:
                daemon.record(os.path.join(work, "notify.json"), capabilities, answer)
            if hang == "stopped":
                daemon.daemon.send_signal(signal.SIGSTOP)
        started = time.monotonic()
        result = remind(work, address, scarce)
        result.seconds = time.monotonic() - started
        if hang == "stopped":
            daemon.daemon.send_signal(signal.SIGCONT)
        recorded = None
        if os.path.exists(os.path.join(work, "notify.json")):
            with open(os.path.join(work, "notify.json"), encoding="utf-8") as f:
                recorded = json.load(f)
        opened = []
        if answer == "click":
            for _ in range(100):
                opened = programs_running(os.path.join(work, "PlevoCalendar"))
                if opened:
                    break
                time.sleep(0.1)
            for pid in opened:
                os.kill(pid, signal.SIGTERM)
        return result, recorded, opened
    finally:
        if listener:
            listener.close()
        if daemon:
            daemon.close()
        shutil.rmtree(work, ignore_errors=True)


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--recorder":
        recorder(*sys.argv[2:])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    failures = []
    printed = expected_summary() + "\n" + "\n".join(LINES) + "\n"

    result, recorded, _ = case("plain body", program, capabilities="body")
    check(result.returncode == 0 and result.stdout == "", f"plain body: {result}", failures)
    check(recorded is not None, "plain body: nothing was sent", failures)
    if recorded:
        check(recorded["app_name"] == "Plevo Calendar", f"app name {recorded['app_name']!r}", failures)
        check(recorded["summary"] == expected_summary(), f"summary {recorded['summary']!r}", failures)
        check(recorded["body"] == "\n".join(LINES).translate(LOOKALIKE), f"body {recorded['body']!r}", failures)
        check(recorded["actions"] == [], f"actions without the capability: {recorded['actions']}", failures)
        check(recorded["hints"].get("desktop-entry") == "plevo-calendar", f"hints {recorded['hints']}", failures)
        check(recorded["app_icon"] != "", "no icon", failures)

    result, recorded, _ = case("markup", program, capabilities="body,body-markup")
    check(result.returncode == 0, f"markup: {result}", failures)
    if recorded:
        check("Праздник &lt;b&gt;сегодня&lt;/b&gt; &amp; завтра" in recorded["body"],
              f"markup body not escaped: {recorded['body']!r}", failures)

    result, recorded, opened = case("click", program, capabilities="body,actions", answer="click")
    check(result.returncode == 0, f"click: {result}", failures)
    check(recorded is not None and recorded["actions"][:1] == ["default"], f"click: actions {recorded}", failures)
    check(len(opened) == 1, f"a click opens the program once, found {opened}", failures)

    result, recorded, opened = case("closed", program, capabilities="body,actions", answer="close")
    check(result.returncode == 0 and recorded is not None, f"closed: {result}", failures)
    check(not opened, "closing the notification opened the program", failures)

    result, recorded, _ = case("no service", program)
    check(result.returncode == 0 and result.stdout == printed, f"no service: {result.stdout!r}", failures)

    result, recorded, _ = case("no bus", program, bus=False)
    check(result.returncode == 0 and result.stdout == printed, f"no bus: {result.stdout!r}", failures)

    result, recorded, _ = case("nothing to say", program, capabilities="body", events=[today_field(9) + " !Потом"])
    # The name days of today remain.
    check(recorded is not None and recorded["body"] == "Именинники: Иван, Мария",
          f"names only: {recorded}", failures)

    # Memory that runs out while the dates load ends the reminder quietly,
    # never with an abort: the login goes on.
    result, recorded, _ = case("out of memory", program, capabilities="body", scarce=True)
    check(result.returncode == 0 and result.stdout == "" and recorded is None
          and "недостаточно памяти" in result.stderr, f"out of memory: {result}", failures)

    # Event text is text: control characters as "?", and neither tags nor
    # links nor entities read as markup, escaped for a server that announces
    # markup, as look-alikes for one that does not.
    result, recorded, _ = case("hostile text", program, capabilities="body", events=HOSTILE)
    check(recorded is not None, f"hostile text: nothing was sent: {result}", failures)
    if recorded:
        expected = [line.translate(LOOKALIKE) for line in HOSTILE_LINES]
        check(recorded["body"].split("\n")[:3] == expected, f"hostile text, plain: {recorded['body']!r}", failures)
    result, recorded, _ = case("hostile markup", program, capabilities="body,body-markup", events=HOSTILE)
    if recorded:
        expected = [html.escape(line) for line in HOSTILE_LINES]
        check(recorded["body"].split("\n")[:3] == expected, f"hostile text, markup: {recorded['body']!r}", failures)
    check(recorded is not None, f"hostile markup: nothing was sent: {result}", failures)
    result, recorded, _ = case("hostile printed", program, events=HOSTILE)
    check(result.stdout.split("\n")[1:4] == HOSTILE_LINES, f"hostile text, printed: {result.stdout!r}", failures)

    # A bus that never answers (a socket that accepts and stays silent, a
    # stopped bus daemon) holds the reminder a few seconds, then the text is
    # printed as when no service runs.
    for hang in ("socket", "stopped"):
        result, recorded, _ = case("hanging bus", program, capabilities="body", bus=hang != "socket", hang=hang)
        check(result.returncode == 0 and result.stdout == printed and result.seconds < 8,
              f"hanging bus ({hang}): {result.seconds:.1f} s, {result}", failures)

    if failures:
        print("FAIL", *failures, sep="\n")
        sys.exit(1)
    print("ok: the reminder sends, escapes, opens on a click, prints without a service, "
          "ends quietly when memory runs out, keeps event text text and ends on a hanging bus")


if __name__ == "__main__":
    main()
