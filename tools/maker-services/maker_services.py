#!/usr/bin/env python3
# Loopback stand-in for the maker's servers (version endpoint, statistics endpoint, download
# server) for tests, benchmarks and the demo. Listens on 127.0.0.1 only. See README.md.
import argparse
import errno
import http.server
import json
import os
import signal
import socketserver
import ssl
import sys
import tempfile
import threading
import time

# Run from the source tree: keep it free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from behaviour import Behaviour, RequestRecord  # noqa: E402
from handler import Handler  # noqa: E402
from pki import PkiError, ensure_pki  # noqa: E402

LOOPBACK = "127.0.0.1"
# Listener name -> certificate stem in the PKI folder (None: plain HTTP).
LISTENERS = {
    "http": None,
    "https": "server",
    "https_wrong_host": "wrong_host",
    "https_untrusted": "untrusted",
    "https_revocation_offline": "revocation_offline",
}


# A fixed port may still be held by services that are ending (a previous test's): retry a while.
BIND_RETRY_SECONDS = 5


class Listener(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, name, port, shared, context):
        self.name = name
        self.context = context
        self.behaviour = shared["behaviour"]
        self.record = shared["record"]
        self.ports = shared["ports"]
        self.stop_event = shared["stop"]
        self.verbose = shared["verbose"]
        self.files_folder = shared["files_folder"]
        super().__init__((LOOPBACK, port), Handler)

    def server_bind(self):
        deadline = time.monotonic() + (BIND_RETRY_SECONDS if self.server_address[1] else 0)
        while True:
            try:
                # TCPServer's bind: HTTPServer's would look the address up by name.
                socketserver.TCPServer.server_bind(self)
                break
            except OSError as e:
                if e.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.server_name = "localhost"
        self.server_port = self.server_address[1]

    def finish_request(self, request, client_address):
        if self.context is None:
            return super().finish_request(request, client_address)
        # The handshake runs here, on the connection's own thread, so a silent client blocks
        # nobody else.
        request.settimeout(10)
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (OSError, ValueError):
            return  # the client refused the certificate or went away
        tls.settimeout(None)
        try:
            self.RequestHandlerClass(tls, client_address, self)
        finally:
            try:
                tls.settimeout(1)
                tls.unwrap()  # close_notify, so close-delimited bodies end cleanly
            except (OSError, ValueError):
                pass
            tls.close()

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def write_atomically(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".ready-")
    with os.fdopen(fd, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def parse_args(argv):
    p = argparse.ArgumentParser(
        description="Loopback maker services (HTTP and HTTPS on 127.0.0.1) for tests and the demo.")
    p.add_argument("--pki", metavar="DIR",
                   help="folder of the test CA and server certificates (made when missing); "
                        "without it only the http listener runs")
    p.add_argument("--ready-file", metavar="F", help="JSON file written once all listeners run")
    p.add_argument("--record", metavar="FILE", help="append one JSON line per request here")
    p.add_argument("--config", metavar="FILE", help="JSON behaviour table, re-read when changed")
    for name in LISTENERS:
        p.add_argument("--%s-port" % name.replace("_", "-"), type=int, default=0, metavar="N",
                       help="port of the %s listener (default: a free one)" % name)
    p.add_argument("--parent-pid", type=int, metavar="PID",
                   help="exit when this process ends (default: when the parent ends; "
                        "0: run until stopped)")
    p.add_argument("--openssl", default="openssl", help="openssl command (default: openssl)")
    p.add_argument("--verbose", action="store_true", help="log each request to stderr")
    return p.parse_args(argv)


def parent_gone(parent_pid, original_ppid):
    if parent_pid == 0:
        return False
    if os.getppid() != original_ppid:
        return True
    if parent_pid is None:
        return False
    try:
        os.kill(parent_pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        pass
    return False


def main(argv):
    args = parse_args(argv)
    original_ppid = os.getppid()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    pki = None
    if args.pki:
        try:
            pki = ensure_pki(os.path.abspath(args.pki), args.openssl)
        except (PkiError, OSError) as e:
            print("maker-services: cannot make the PKI: %s" % e, file=sys.stderr)
            return 2

    shared = {"behaviour": Behaviour(args.config), "record": RequestRecord(args.record),
              "ports": {}, "stop": stop, "verbose": args.verbose,
              "files_folder": os.path.dirname(os.path.abspath(args.config)) if args.config
              else os.getcwd()}
    servers = []
    try:
        for name, stem in LISTENERS.items():
            if stem is not None and pki is None:
                continue
            context = None
            if stem is not None:
                context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                context.load_cert_chain(*pki[stem])
            port = getattr(args, "%s_port" % name)
            server = Listener(name, port, shared, context)
            servers.append(server)
            shared["ports"][name] = server.server_port
    except (OSError, ssl.SSLError) as e:
        print("maker-services: cannot start the listeners: %s" % e, file=sys.stderr)
        return 2

    for server in servers:
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                         daemon=True).start()
    if args.ready_file:
        ready = {"pid": os.getpid(), "host": LOOPBACK, "ports": shared["ports"],
                 "ca": pki["ca"] if pki else None,
                 "record": os.path.abspath(args.record) if args.record else None,
                 "config": os.path.abspath(args.config) if args.config else None}
        write_atomically(args.ready_file, json.dumps(ready, indent=1) + "\n")
    print("maker-services: listening on %s" % ", ".join(
        "%s=%d" % kv for kv in shared["ports"].items()), file=sys.stderr, flush=True)

    while not stop.wait(0.2):
        if parent_gone(args.parent_pid, original_ppid):
            break
    stop.set()
    for server in servers:
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
