#!/usr/bin/env python3
"""A loopback HTTP proxy for tests of the system proxy settings: forwards plain requests given in
absolute form and tunnels CONNECT, to loopback hosts only, and records each request it gets as one
JSON line {"method": ..., "target": ...} before it forwards it.

    loopback_proxy.py --port N --record FILE [--ready-file F]
"""
import argparse
import json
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


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        request_line = self.rfile.readline(65536).decode("latin-1")
        headers = []
        while True:
            line = self.rfile.readline(65536)
            if line in (b"\r\n", b"\n", b""):
                break
            headers.append(line.decode("latin-1"))
        parts = request_line.split()
        if len(parts) != 3:
            return
        method, target, version = parts
        self.server.record({"method": method, "target": target})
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

    def __init__(self, port, record_path):
        super().__init__(("127.0.0.1", port), Handler)
        self.record_path = record_path
        self.lock = threading.Lock()

    def record(self, entry):
        with self.lock, open(self.record_path, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--record", required=True)
    parser.add_argument("--ready-file")
    args = parser.parse_args()
    server = Server(args.port, args.record)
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
