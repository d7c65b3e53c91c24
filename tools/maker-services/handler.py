# Answers one HTTP connection of a maker-services listener: records each request, then plays the
# rule that the behaviour table picks for its path.
import base64
import http.server
import os
import re
import select
import socket
import ssl
import sys

import ranges

BIG_CHUNK = 1 << 20
MAX_LINE = 65536
DIGEST_OF_FILE = re.compile(r"\$\{sha256:([^}]*)\}")


class BadRequest(Exception):
    pass


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return "TessaronMakerServices/1"

    def __getattr__(self, name):
        # Every method (GET, POST, PUT, anything) goes through the same table.
        if name.startswith("do_"):
            return self._serve
        raise AttributeError(name)

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("maker-services %s: %s\n" % (self.server.name, fmt % args))

    # Request side ------------------------------------------------------------------------------

    def _read_chunked(self):
        parts = []
        while True:
            line = self.rfile.readline(MAX_LINE)
            try:
                size = int(line.split(b";")[0].strip(), 16)
            except ValueError:
                raise BadRequest("bad chunk size")
            if size < 0:
                raise BadRequest("bad chunk size")
            if size == 0:
                while self.rfile.readline(MAX_LINE) not in (b"\r\n", b"\n", b""):
                    pass
                return b"".join(parts)
            data = self.rfile.read(size)
            if len(data) != size:
                raise BadRequest("short chunk")
            parts.append(data)
            self.rfile.readline(MAX_LINE)

    def _read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return self._read_chunked()
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            raise BadRequest("bad Content-Length")
        if length < 0:
            raise BadRequest("bad Content-Length")
        body = self.rfile.read(length) if length else b""
        if len(body) != length:
            raise BadRequest("short body")
        return body

    # Answer side -------------------------------------------------------------------------------

    def _substitute(self, text):
        for name, port in self.server.ports.items():
            text = text.replace("${%s}" % name, str(port))
        # ${sha256:PATH}: the digest of a file, as a version answer announces its package's.
        return DIGEST_OF_FILE.sub(lambda m: ranges.file_sha256(m.group(1)), text)

    def _wait(self, seconds):
        """Sleeps; returns False when the server is stopping."""
        return not self.server.stop_event.wait(seconds)

    def _stall(self):
        # Hold the connection without answering until the client leaves or the server stops.
        sock = self.connection
        while not self.server.stop_event.is_set():
            readable, _, _ = select.select([sock], [], [], 0.1)
            if not readable:
                continue
            try:
                if not sock.recv(65536):
                    return
            except ssl.SSLWantReadError:
                continue
            except OSError:
                return

    def _body_source(self, rule):
        """Returns (size, pieces, path, data): pieces(chunk, start, end) yields the body's bytes
        from start to end (exclusive); path is the body file or None, data the bytes or None."""
        if "body_file" in rule:
            path = rule["body_file"]
            size = os.path.getsize(path)

            def pieces(chunk, start, end):
                with open(path, "rb") as f:
                    f.seek(start)
                    left = end - start
                    while left > 0:
                        data = f.read(min(chunk, left))
                        if not data:
                            return
                        left -= len(data)
                        yield data
            return size, pieces, path, None
        if "body_b64" in rule:
            data = base64.b64decode(rule["body_b64"])
        else:
            data = self._substitute(rule.get("body", "")).encode("utf-8")

        def pieces(chunk, start, end):
            view = memoryview(data)
            for i in range(start, end, chunk):
                yield view[i:min(i + chunk, end)]
        return len(data), pieces, None, data

    def _hold(self, release, number):
        """Waits until the number-th hold of a rule is released: until the file named release,
        followed by "-" and the number, exists (a relative name is taken in the folder of the
        config file). Returns False when the server is stopping."""
        path = os.path.join(self.server.files_folder, "%s-%d" % (release, number))
        while not os.path.exists(path):
            if not self._wait(0.01):
                return False
        return True

    def _send_body(self, rule, pieces, path, start, end):
        limit = rule.get("drop_after")
        slow = rule.get("slow")
        hold = rule.get("hold")
        if path and limit is None and slow is None and hold is None and \
                not isinstance(self.connection, ssl.SSLSocket):
            with open(path, "rb") as f:
                self.connection.sendfile(f, start, end - start)
            return
        chunk = slow.get("chunk", 1024) if slow else BIG_CHUNK
        delay = slow.get("delay_ms", 50) / 1000.0 if slow else 0
        holds = list(hold["at"]) if hold else []
        released = 0
        sent = 0
        for piece in pieces(chunk, start, end):
            piece = memoryview(piece)
            while len(piece):
                # Every byte before a hold's offset is out before it waits.
                while holds and holds[0] <= sent:
                    holds.pop(0)
                    released += 1
                    if not self._hold(hold["release"], released):
                        return
                part = piece[:holds[0] - sent] if holds else piece
                if limit is not None:
                    part = part[:max(0, limit - sent)]
                if len(part):
                    self.wfile.write(part)
                    sent += len(part)
                if limit is not None and sent >= limit:
                    return
                piece = piece[len(part):]
            if delay and not self._wait(delay):
                return

    def _drop(self):
        # Close at once: the client sees the connection end before the announced length.
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _serve(self):
        try:
            body = self._read_body()
        except BadRequest as e:
            self.send_error(400, str(e))
            self.close_connection = True
            return
        self.server.record.add(self.server.name, self.command, self.path, self.request_version,
                               self.headers.items(), body)
        rule = self.server.behaviour.rule_for(self.path.split("?", 1)[0])
        if rule.get("wait_ms") and not self._wait(rule["wait_ms"] / 1000.0):
            self.close_connection = True
            return
        if rule.get("stall"):
            self.close_connection = True
            self._stall()
            return
        try:
            size, pieces, path, data = self._body_source(rule)
            etag, last_modified = ranges.validators(rule, data, path)
        except (OSError, ValueError) as e:
            self.send_error(500, "maker-services: bad body: %s" % e)
            return
        status = rule.get("status", 302 if "redirect" in rule else 200)
        start, end = 0, size
        content_range = None
        if status == 200 and rule.get("ranges", True):
            wanted = ranges.wanted_range(self.headers, size, etag, last_modified)
            if wanted == "unsatisfiable":
                status, start, end = 416, 0, 0
                content_range = "bytes */%d" % size
            elif wanted is not None:
                status, (start, end) = 206, wanted
                content_range = "bytes %d-%d/%d" % (start, end - 1, size)
        self.send_response(status)
        names = {n.lower() for n, _ in rule["headers"]}
        for name, value in rule["headers"]:
            self.send_header(name, self._substitute(value))
        if "content-type" not in names and end > start:
            self.send_header("Content-Type", "application/octet-stream" if path else "text/plain")
        if "redirect" in rule:
            self.send_header("Location", self._substitute(rule["redirect"]))
        if rule.get("ranges", True) and "accept-ranges" not in names:
            self.send_header("Accept-Ranges", "bytes")
        if etag is not None and "etag" not in names:
            self.send_header("ETag", etag)
        if last_modified is not None and "last-modified" not in names:
            self.send_header("Last-Modified", last_modified)
        if content_range is not None:
            self.send_header("Content-Range", content_range)
        if not rule.get("no_content_length"):
            self.send_header("Content-Length", str(end - start))
        if rule.get("no_content_length") or rule.get("close") or "drop_after" in rule:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD" and status >= 200 and status not in (204, 304):
            try:
                self._send_body(rule, pieces, path, start, end)
            except OSError:
                self.close_connection = True
                return
        self.wfile.flush()
        if "drop_after" in rule:
            self._drop()
