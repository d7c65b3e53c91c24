#!/usr/bin/env python3
"""A loopback HTTP proxy for tests of the system proxy settings: forwards plain requests given in
absolute form and tunnels CONNECT, to loopback hosts only, and records each request it gets as one
JSON line {"method": ..., "target": ...} before it forwards it.

    loopback_proxy.py --port N --record FILE [--ready-file F] [--auth-file F]

--auth-file names a file, read at each connection, that says what the proxy asks of its clients:
absent or "none" nothing; "basic" Basic credentials (which it never accepts); "ntlm" an NTLM
sign-in: it answers the client's first message with a challenge and lets the request through
after the client's answer, whose user and domain it records ({"auth": "NTLM", "user": ...,
"domain": ...}; it cannot check the password). Every Proxy-Authorization a client sends is
recorded by its scheme ({"auth": "Basic"}, {"auth": "NTLM", "message": 1}, ...).
"""
import argparse
import base64
import json
import struct
import os
import signal
import socket
import socketserver
import sys
import threading

LOOPBACK = {"127.0.0.1", "localhost", "::1"}


def relay(a, b):
    """Copies bytes from a to b until a closes, then half-closes b."""
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    try:
        b.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def split_host_port(text, default_port):
    host, _, port = text.rpartition(":") if text.count(":") == 1 else (text, "", "")
    if not host:
        host, port = text, ""
    return host.strip("[]"), int(port) if port else default_port


# NTLM's challenge (its second message): Unicode, NTLM, extended session security, target info
# (the domain "TESTDOMAIN" and the end of the list), a fixed challenge.
NTLM_DOMAIN = "TESTDOMAIN".encode("utf-16-le")
NTLM_TARGET_INFO = struct.pack("<HH", 2, len(NTLM_DOMAIN)) + NTLM_DOMAIN + struct.pack("<HH", 0, 0)
NTLM_FLAGS = 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000 | 0x00080000 | 0x00800000 | \
    0x00010000


def ntlm_challenge():
    header_size = 48
    payload = NTLM_DOMAIN + NTLM_TARGET_INFO
    return (b"NTLMSSP\0" + struct.pack("<I", 2) +
            struct.pack("<HHI", len(NTLM_DOMAIN), len(NTLM_DOMAIN), header_size) +
            struct.pack("<I", NTLM_FLAGS) + b"\x01\x23\x45\x67\x89\xab\xcd\xef" + b"\0" * 8 +
            struct.pack("<HHI", len(NTLM_TARGET_INFO), len(NTLM_TARGET_INFO),
                        header_size + len(NTLM_DOMAIN)) + payload)


def ntlm_message(token):
    """(message type, fields) of an NTLM message; type 0 when it is not one."""
    try:
        data = base64.b64decode(token)
    except ValueError:
        return 0, {}
    if len(data) < 12 or data[:8] != b"NTLMSSP\0":
        return 0, {}
    kind = struct.unpack_from("<I", data, 8)[0]
    if kind != 3 or len(data) < 52:
        return kind, {}

    def field(at):
        length, _, offset = struct.unpack_from("<HHI", data, at)
        return data[offset:offset + length]

    flags = struct.unpack_from("<I", data, 60)[0] if len(data) >= 64 else 0
    encoding = "utf-16-le" if flags & 1 else "latin-1"
    return 3, {"domain": field(28).decode(encoding, "replace"),
               "user": field(36).decode(encoding, "replace"),
               "nt_response_bytes": len(field(20))}


class Handler(socketserver.StreamRequestHandler):
    def read_head(self):
        """(method, target, version, header lines) of the next request; None at the end."""
        request_line = self.rfile.readline(65536).decode("latin-1")
        headers = []
        while True:
            line = self.rfile.readline(65536)
            if line in (b"\r\n", b"\n", b""):
                break
            headers.append(line.decode("latin-1"))
        parts = request_line.split()
        if len(parts) != 3:
            return None
        return (*parts, headers)

    def ask(self, challenge, headers):
        """Answers 407 asking for `challenge`; the connection stays for the next request."""
        length = next((int(h.split(":", 1)[1]) for h in headers
                       if h.lower().startswith("content-length:")), 0)
        if length:
            self.rfile.read(length)
        self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n" +
                         b"".join(b"Proxy-Authenticate: " + c.encode() + b"\r\n"
                                  for c in challenge) +
                         b"Content-Length: 0\r\nProxy-Connection: keep-alive\r\n\r\n")
        self.wfile.flush()

    def authenticated(self, head):
        """Plays the proxy's sign-in for one request; True when the request may go on, False
        when it was answered with 407 (the client may try again on this connection)."""
        mode = self.server.auth_mode()
        if mode == "none":
            return True
        authorization = next((h.split(":", 1)[1].strip() for h in head[3]
                              if h.lower().startswith("proxy-authorization:")), "")
        scheme, _, token = authorization.partition(" ")
        entry = {}
        if scheme:
            entry = {"auth": scheme}
            if scheme.lower() == "ntlm":
                kind, fields = ntlm_message(token)
                entry.update(message=kind, **fields)
            self.server.record(entry)
        if mode == "ntlm" and entry.get("auth", "").lower() == "ntlm":
            if entry["message"] == 1:
                self.ask(["NTLM " + base64.b64encode(ntlm_challenge()).decode()], head[3])
                return False
            if entry["message"] == 3 and entry.get("user"):
                return True
        self.ask(["NTLM"] if mode == "ntlm" else ['Basic realm="tessaron-test"'], head[3])
        return False

    def handle(self):
        for _ in range(8):  # an authentication takes three requests on one connection
            head = self.read_head()
            if head is None:
                return
            self.server.record({"method": head[0], "target": head[1]})
            if self.authenticated(head):
                self.forward(*head)
                return

    def forward(self, method, target, version, headers):
        if method == "CONNECT":
            host, port = split_host_port(target, 443)
            upstream = self.open(host, port)
            if upstream is None:
                return
            self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
            self.wfile.flush()
            self.tunnel(upstream)
            return
        if not target.startswith("http://"):
            self.wfile.write(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            return
        rest = target[len("http://"):]
        authority, slash, path = rest.partition("/")
        host, port = split_host_port(authority, 80)
        upstream = self.open(host, port)
        if upstream is None:
            return
        kept = [h for h in headers if not h.lower().startswith(("proxy-", "connection:"))]
        head = f"{method} /{path} {version}\r\n" + "".join(kept) + "Connection: close\r\n\r\n"
        upstream.sendall(head.encode("latin-1"))
        self.tunnel(upstream)

    def open(self, host, port):
        if host not in LOOPBACK:
            self.wfile.write(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
            return None
        try:
            return socket.create_connection(("127.0.0.1" if host != "::1" else host, port), 10)
        except OSError:
            self.wfile.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return None

    def tunnel(self, upstream):
        # Bytes the client sent after its head are read through the same buffered reader.
        back = threading.Thread(target=relay, args=(upstream, self.connection), daemon=True)
        back.start()
        try:
            while True:
                data = self.rfile.read1(65536)
                if not data:
                    break
                upstream.sendall(data)
        except OSError:
            pass
        try:
            upstream.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        back.join(30)
        upstream.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, record_path, auth_path):
        super().__init__(("127.0.0.1", port), Handler)
        self.record_path = record_path
        self.auth_path = auth_path
        self.lock = threading.Lock()

    def auth_mode(self):
        try:
            with open(self.auth_path, encoding="utf-8") as f:
                return f.read().strip() or "none"
        except (OSError, TypeError):
            return "none"

    def record(self, entry):
        with self.lock, open(self.record_path, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--record", required=True)
    parser.add_argument("--ready-file")
    parser.add_argument("--auth-file")
    args = parser.parse_args()
    server = Server(args.port, args.record, args.auth_file)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w", encoding="utf-8") as out:
            json.dump({"port": server.server_address[1]}, out)
        os.replace(tmp, args.ready_file)
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            threading.Event().wait(1)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
