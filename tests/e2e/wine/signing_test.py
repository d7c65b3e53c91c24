#!/usr/bin/env python3
"""Authenticode signing of the Windows programs: the build's signing step
(cmake/sign_windows_program.cmake) with a code-signing certificate made here, checked with
osslsigncode against the certificate's CA; a changed byte, a key that is not the certificate's and
an unsigned program must not pass. With a time-stamp server (a loopback RFC 3161 server here,
`openssl ts` behind a small HTTP server) each signature carries a time stamp, so it outlives the
certificate.

usage: signing_test.py SIGN_SCRIPT WORK_DIR PROGRAM.exe [PROGRAM.exe ...]
"""
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from setup_window import FAILURES, check  # noqa: E402

NAME = "Tessaron Pellomar Transfer"
URL = "https://www.tessaron.example"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True, timeout=60)


def issue(work, ca, ca_key, stem, subject, usage, key_options):
    """A certificate `stem`.pem that the CA issued for `usage` (extended key usage), with its new
    RSA key `stem`.key (openssl req `key_options`); returns the two paths."""
    key, csr, cert = (os.path.join(work, stem + n) for n in (".key", ".csr", ".pem"))
    openssl("req", "-newkey", "rsa:2048", "-keyout", key, *key_options, "-out", csr,
            "-subj", subject)
    ext = os.path.join(work, stem + ".ext")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                f"extendedKeyUsage={usage}\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", ext)
    return cert, key


def make_certificates(work):
    """A CA, a code-signing certificate it issued (key under a pass phrase), another key."""
    ca_key, ca = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
            "-days", "2", "-subj", "/CN=Tessaron Test Code Signing CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    pass_file = os.path.join(work, "pass.txt")
    with open(pass_file, "w") as f:
        f.write("prova-firma\n")
    cert, key = issue(work, ca, ca_key, "sign", "/CN=Tessaron Technology Co., Ltd", "codeSigning",
                      ["-passout", f"file:{pass_file}"])
    other = os.path.join(work, "other.key")
    openssl("genpkey", "-algorithm", "RSA", "-out", other)
    return ca, cert, key, pass_file, other


TSA_CONFIG = """[tsa]
default_tsa = tsa_config
[tsa_config]
dir = {work}
serial = {work}/tsa.serial
signer_cert = {work}/tsa.pem
signer_key = {work}/tsa.key
certs = {work}/ca.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def make_tsa(work, ca, ca_key):
    """A time-stamping certificate from the CA and the openssl ts configuration."""
    issue(work, ca, ca_key, "tsa", "/CN=Tessaron Test Time Stamping", "critical,timeStamping",
          ["-nodes"])
    with open(os.path.join(work, "tsa.serial"), "w") as f:
        f.write("01\n")
    config = os.path.join(work, "tsa.cnf")
    with open(config, "w") as f:
        f.write(TSA_CONFIG.format(work=work))
    return config


class TimeStampServer(http.server.ThreadingHTTPServer):
    """RFC 3161 over HTTP on a free loopback port: each POSTed query is answered by openssl ts."""

    def __init__(self, config):
        self.config = config
        self.stamped = 0
        super().__init__(("127.0.0.1", 0), TimeStampHandler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.server_port}/"


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory() as folder:
            tsq, tsr = os.path.join(folder, "q.tsq"), os.path.join(folder, "r.tsr")
            with open(tsq, "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", self.server.config,
                                   "-queryfile", tsq, "-out", tsr], capture_output=True)
            if made.returncode != 0:
                self.send_error(500, made.stderr.decode(errors="replace")[-200:])
                return
            with open(tsr, "rb") as f:
                reply = f.read()
        self.server.stamped += 1
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def sign(script, program, cert, key, pass_file="", timestamp_url=""):
    return subprocess.run(
        ["cmake", "-DOSSLSIGNCODE=osslsigncode", f"-DCERT={cert}", f"-DKEY={key}",
         f"-DPASS_FILE={pass_file}", f"-DNAME={NAME}", f"-DURL={URL}",
         f"-DTIMESTAMP_URL={timestamp_url}", f"-DPROGRAM={program}", "-P", script],
        capture_output=True, text=True, timeout=120)


def verify(program, ca):
    out = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-TSA-CAfile", ca, "-in",
                          program], capture_output=True, text=True, timeout=120)
    return out.returncode == 0, out.stdout + out.stderr


def tamper(program):
    """A copy of the program with one byte of its code changed."""
    tampered = program + ".changed.exe"
    shutil.copyfile(program, tampered)
    with open(tampered, "r+b") as f:
        f.seek(0x1400)
        byte = f.read(1)
        f.seek(0x1400)
        f.write(bytes([byte[0] ^ 0xFF]))
    return tampered


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    script, work, programs = argv[1], argv[2], argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ca, cert, key, pass_file, other = make_certificates(work)
    stamps = TimeStampServer(make_tsa(work, ca, os.path.join(work, "ca.key")))
    for original in programs:
        name = os.path.basename(original)
        program = os.path.join(work, name)
        shutil.copyfile(original, program)
        check(not verify(program, ca)[0], f"{name}: unsigned, it does not verify")

        wrong = sign(script, program, cert, other)
        with open(program, "rb") as a, open(original, "rb") as b:
            unchanged = a.read() == b.read()
        check(wrong.returncode != 0 and unchanged,
              f"{name}: a key that is not the certificate's fails and leaves the file as it was")

        signed = sign(script, program, cert, key, pass_file)
        why = "" if signed.returncode == 0 else f" ({signed.stderr.strip()[-300:]})"
        check(signed.returncode == 0, f"{name}: signed{why}")
        ok, report = verify(program, ca)
        check(ok, f"{name}: the signature verifies against the CA")
        check(NAME in report and URL in report,
              f"{name}: the signature names the product and its web site")

        check("Timestamp time:" not in report,
              f"{name}: without a time-stamp server the signature carries no time stamp")
        check(not verify(tamper(program), ca)[0],
              f"{name}: one changed byte of code fails the check")

        # With the time-stamp server: a time stamp from it, shown and checked by the verifier.
        shutil.copyfile(original, program)
        before = stamps.stamped
        signed = sign(script, program, cert, key, pass_file, stamps.url)
        why = "" if signed.returncode == 0 else f" ({signed.stderr.strip()[-300:]})"
        check(signed.returncode == 0 and stamps.stamped == before + 1,
              f"{name}: signed with a time stamp from the server{why}")
        ok, report = verify(program, ca)
        check(ok and "Timestamp time:" in report,
              f"{name}: the time-stamped signature verifies and shows its time stamp\n{report}")
        check(not verify(tamper(program), ca)[0],
              f"{name}: with a time stamp, one changed byte still fails the check")
    stamps.shutdown()
    print(f"{len(FAILURES)} failure(s)", file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
