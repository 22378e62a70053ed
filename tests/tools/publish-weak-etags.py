#!/usr/bin/python3
"""`plevo-query publish` against a server that answers weak ETags.

Debian's Radicale is started on 127.0.0.1 as for the publish test, behind a
proxy on 127.0.0.1 that makes every ETag it answers weak (W/"..."), in the
ETag header and in the listings, and that compares If-Match strongly, as
HTTP demands: a weak tag never matches, the request is refused with 412. A
web server that compresses its answers behaves so. Then, on one collection:
- the first publish puts every entry, and one with nothing changed sends a
  single request;
- a changed comment updates its resource;
- an entry changed on the server by another client (its tag changes) is still
  kept and reported, not overwritten, and --force replaces it;
- a deleted line deletes its resource;
and no weak tag is ever sent in If-Match.

    publish-weak-etags.py PLEVO_QUERY SAMPLE_DIR
"""

import base64
import http.client
import http.server
import importlib.util
import os
import re
import shutil
import socketserver
import sys
import tempfile
import threading
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("publish_caldav", os.path.join(HERE, "publish-caldav.py"))
publish_caldav = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(publish_caldav)

USER, PASSWORD = publish_caldav.USER, publish_caldav.PASSWORD
EXIT_CONFLICT = publish_caldav.EXIT_CONFLICT


class WeakeningProxy(socketserver.ThreadingMixIn, http.server.HTTPServer):
    """Forwards to the server at `port`, every ETag it answers made weak."""

    daemon_threads = True

    def __init__(self, port):
        self.target = port
        self.weak_if_match = []  # If-Match values refused as weak
        self.methods = []
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), Handler)

    def url(self, path):
        return f"http://127.0.0.1:{self.server_address[1]}{path}"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_one(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with self.server.lock:
            self.server.methods.append(self.command)
        if_match = self.headers.get("If-Match")
        if if_match is not None and if_match.strip().startswith("W/"):
            with self.server.lock:
                self.server.weak_if_match.append(if_match)
            self.answer(412, {}, b"")
            return
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        upstream = http.client.HTTPConnection("127.0.0.1", self.server.target, timeout=60)
        upstream.request(self.command, self.path, body=body, headers=headers)
        reply = upstream.getresponse()
        data = reply.read()
        answer_headers = {k: v for k, v in reply.getheaders()
                          if k.lower() not in ("content-length", "connection", "transfer-encoding")}
        for name in list(answer_headers):
            if name.lower() == "etag" and not answer_headers[name].startswith("W/"):
                answer_headers[name] = "W/" + answer_headers[name]
        if reply.status == 207:
            data = re.sub(rb"(getetag>)\s*(\"|&quot;)", rb"\1W/\2", data)
        upstream.close()
        self.answer(reply.status, answer_headers, data)

    def answer(self, status, headers, data):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCALENDAR = do_OPTIONS = handle_one


def etags_seen(port, path):
    """{resource name: ETag} through the proxy: every one weak."""
    found = publish_caldav.listing(port, path)
    assert found and all(tag.startswith("W/") for tag in found.values()), found
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    work = tempfile.mkdtemp(prefix="plevo-weak-etags-")
    server = publish_caldav.Radicale(work)
    proxy = None
    try:
        folder = publish_caldav.Folder(work, sys.argv[2])
        server.start()
        proxy = WeakeningProxy(server.port)
        threading.Thread(target=proxy.serve_forever, daemon=True).start()
        path = f"/{USER}/plevo/"
        url = proxy.url(path)
        proxy_port = proxy.server_address[1]

        status, out, err = folder.publish(url)
        expected = sorted(set(folder.export_uids()))
        assert status == 0 and out.startswith(f"добавлено: {len(expected)}, изменено: 0, удалено: 0"), \
            (status, out, err)
        before = etags_seen(proxy_port, path)
        print(f"ok   first publish: {len(before)} resources, every ETag weak")

        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 0, удалено: 0"), (status, out, err)
        assert out.strip().endswith("запросов к серверу: 1"), out
        print("ok   nothing changed: one request")

        line = publish_caldav.first_plain_line(folder)
        folder.edit_line("born.evd", line, line + "{новый комментарий")
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 1, удалено: 0"), (status, out, err)
        after = etags_seen(proxy_port, path)
        added, removed, modified = publish_caldav.changed(before, after)
        assert not added and not removed and len(modified) == 1, (added, removed, modified)
        before = after
        print("ok   a changed comment updates its resource")

        # Another client changes that entry on the server; the same line is edited here again.
        resource = path + urllib.parse.quote(modified[0])
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        auth = {"Authorization": "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()}
        connection.request("GET", resource, headers=auth)
        original = connection.getresponse().read().decode()
        connection.request("PUT", resource, body=original.replace("SUMMARY:", "SUMMARY:Изменено на телефоне ", 1).encode(),
                           headers={**auth, "Content-Type": "text/calendar"})
        reply = connection.getresponse()
        reply.read()
        assert reply.status in (201, 204), reply.status

        def on_server():
            connection.request("GET", resource, headers=auth)
            return connection.getresponse().read().decode()

        line = publish_caldav.first_plain_line(folder)
        folder.edit_line("born.evd", line, line.split("{")[0] + "{другой комментарий")
        status, out, err = folder.publish(url)
        assert status == EXIT_CONFLICT and "изменено на сервере другой программой" in err, (status, out, err)
        assert "Изменено на телефоне" in on_server()
        print("ok   an entry changed on the server is kept and reported")
        status, out, err = folder.publish(url, "--force")
        assert status == 0 and out.startswith("добавлено: 0, изменено: 1, удалено: 0"), (status, out, err)
        assert "Изменено на телефоне" not in on_server() and "другой комментарий" in on_server()
        connection.close()
        before = etags_seen(proxy_port, path)
        print("ok   --force replaces it")

        folder.edit_line("born.evd", publish_caldav.first_plain_line(folder), None)
        status, out, err = folder.publish(url)
        assert status == 0 and out.startswith("добавлено: 0, изменено: 0, удалено: 1"), (status, out, err)
        after = etags_seen(proxy_port, path)
        assert publish_caldav.changed(before, after)[:2] == ([], [modified[0]]), publish_caldav.changed(before, after)
        print("ok   a deleted line deletes its resource")
        assert not proxy.weak_if_match, f"weak ETags sent in If-Match: {proxy.weak_if_match[:3]}"
    finally:
        if proxy is not None:
            proxy.shutdown()
        server.stop()
        shutil.rmtree(work)
    print("ok   all steps")


if __name__ == "__main__":
    main()
