#!/usr/bin/python3
"""The speed of `plevo-query publish` against a plain loop of curl PUTs.

Debian's Radicale is started on 127.0.0.1 (a free port, a password file and
its storage in a temporary folder; stopped at the end). EVENTS generated
event lines are then, on the same server:
- exported (`plevo-query ics`), cut into one calendar per entry and put by ONE
  curl process, one PUT after the other (Radicale's own server speaks
  HTTP/1.0: a connection per request, for curl as for the publish), into a
  collection of their own;
- published into another collection (`plevo-query publish`, the first
  publish: the collection is made and every entry put);
- published again with nothing changed.
Printed: the seconds of each, the first publish as a multiple of the curl
loop (the goal: at most 1.5), and the requests the server received for the
publish with nothing changed (counted in the server's log; the goal: a
couple at most, in under a second), and the time the server takes for that
one listing when curl asks it.

    bench/publish-speed.py [BUILD_BIN] [EVENTS]     (defaults: build/bin, 500)
"""

import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
USER, PASSWORD = "bench", "пароль для замера"
FROM_YEAR = "2027"


# The test's server: the same configuration, with every request logged.
_spec = importlib.util.spec_from_file_location(
    "publish_caldav", os.path.join(HERE, "..", "tests", "tools", "publish-caldav.py"))
publish_caldav = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(publish_caldav)


class Radicale(publish_caldav.Radicale):
    """Debian's Radicale on 127.0.0.1, its storage in `work`, each request logged."""

    def __init__(self, work):
        super().__init__(work, USER, PASSWORD, os.path.join(work, "radicale.log"))

    def requests_logged(self):
        """Every request the server has received so far, as "METHOD path"."""
        self.log_file.flush()
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return re.findall(r"\b([A-Z]+) request for '([^']*)'", f.read())

    def url(self, collection):
        return f"http://127.0.0.1:{self.port}/{USER}/{collection}/"


def entries_of(calendar):
    """The VEVENTs of an exported calendar, each as a calendar of its own, by UID."""
    lines = calendar.decode("utf-8").split("\r\n")
    head = []
    for line in lines:
        if line == "BEGIN:VEVENT":
            break
        head.append(line)
    entries, current = {}, None
    for line in lines:
        if line == "BEGIN:VEVENT":
            current = [line]
        elif current is not None:
            current.append(line)
            if line == "END:VEVENT":
                uid = next(l[4:] for l in current if l.startswith("UID:"))
                entries[uid] = "\r\n".join(head + current + ["END:VCALENDAR", ""]).encode("utf-8")
                current = None
    return entries


def timed(command, env=None):
    start = time.monotonic()
    answer = subprocess.run(command, capture_output=True, env=env)
    seconds = time.monotonic() - start
    if answer.returncode != 0:
        sys.exit(f"{command[0]} ended with {answer.returncode}:\n{answer.stderr.decode(errors='replace')}")
    return seconds, answer.stdout.decode(errors="replace")


def main():
    build_bin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "bin")
    events = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    for exe in ("plevo-query", "plevo-exchange"):
        if not os.access(os.path.join(build_bin, exe), os.X_OK):
            sys.exit(f"{exe} not found in {build_bin} (build it, or pass the folder)")

    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "program")
        os.mkdir(program)
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "generate-events.py"), program, str(events)],
                       check=True)
        for exe in ("plevo-query", "plevo-exchange"):
            shutil.copy(os.path.join(build_bin, exe), program)
        query = os.path.join(program, "plevo-query")
        password_file = os.path.join(work, "password")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        os.chmod(password_file, 0o600)
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "PLEVO_CALDAV_PASSWORD")}

        export = subprocess.run([query, "ics", "--from", FROM_YEAR], check=True, capture_output=True).stdout
        entries = entries_of(export)
        folder = os.path.join(work, "entries")
        os.mkdir(folder)
        server = Radicale(work)
        server.start()
        try:
            # The curl loop: one process, one connection kept alive, one PUT after the other.
            curl_url = server.url("curl")
            subprocess.run(["curl", "-sS", "-f", "-o", "/dev/null", "-u", f"{USER}:{PASSWORD}", "-X", "MKCALENDAR",
                            curl_url], check=True)
            config = os.path.join(work, "curl.config")
            with open(config, "w") as f:
                f.write(f'user = "{USER}:{PASSWORD}"\n'
                        'header = "Content-Type: text/calendar; charset=utf-8"\n'
                        'header = "If-None-Match: *"\n'
                        # No "Expect: 100-continue": a server that never answers it costs a second a PUT.
                        'header = "Expect:"\n'
                        'write-out = "%{http_code} %{num_connects}\\n"\n')
                for i, (uid, body) in enumerate(entries.items()):
                    name = f"{i}.ics"
                    with open(os.path.join(folder, name), "wb") as entry:
                        entry.write(body)
                    f.write(f'upload-file = "{os.path.join(folder, name)}"\n'
                            f'url = "{curl_url}{urllib_quote(uid)}.ics"\n'
                            'output = "/dev/null"\n')
            curl_seconds, written = timed(["curl", "-sS", "-K", config], env)
            answers = [line.split() for line in written.splitlines()]
            refused = [a for a in answers if a[0] not in ("201", "204")]
            connections = sum(int(a[1]) for a in answers)
            if refused or len(answers) != len(entries):
                sys.exit(f"curl: {len(refused)} of {len(answers)} PUTs refused: {refused[:3]}")

            publish_url = server.url("plevo")
            publish = [query, "publish", publish_url, "--from", FROM_YEAR, "--user", USER,
                       "--password-file", password_file]
            first_seconds, first_said = timed(publish, env)
            before = len(server.requests_logged())
            again_seconds, again_said = timed(publish, env)
            again_requests = server.requests_logged()[before:]
            # The server's own share of it: the same listing asked by curl.
            listing_seconds, _ = timed(["curl", "-sS", "-f", "-o", "/dev/null", "-u", f"{USER}:{PASSWORD}",
                                        "-X", "PROPFIND", "-H", "Depth: 1", "-H", "Content-Type: application/xml",
                                        "--data", '<propfind xmlns="DAV:"><prop><resourcetype/><getetag/></prop>'
                                                  '</propfind>', publish_url], env)
        finally:
            server.stop()

        print(f"{events} event lines, {len(entries)} entries (Radicale, 127.0.0.1)")
        print(f"  curl, one PUT after the other   {curl_seconds:8.2f} s  ({connections} connection(s) opened)")
        print(f"  first publish                   {first_seconds:8.2f} s  {first_seconds / curl_seconds:5.2f}x curl"
              f"  (goal: at most 1.5x)   {first_said.strip()}")
        print(f"  publish with nothing changed    {again_seconds:8.2f} s  {len(again_requests)} request(s) received: "
              f"{', '.join(m for m, _ in again_requests)}  (goal: a couple at most, under 1 s)   "
              f"{again_said.strip()}")
        print(f"  the same listing by curl        {listing_seconds:8.2f} s  (the server's share of the above)")


def urllib_quote(text):
    import urllib.parse
    return urllib.parse.quote(text, safe="")


if __name__ == "__main__":
    main()
