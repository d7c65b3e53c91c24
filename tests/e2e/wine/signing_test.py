#!/usr/bin/env python3
"""Authenticode signing of the Windows programs: the build's signing step
(cmake/sign_windows_program.cmake) with a code-signing certificate made here, checked with
osslsigncode against the certificate's CA; a changed byte, a key that is not the certificate's and
an unsigned program must not pass.

usage: signing_test.py SIGN_SCRIPT WORK_DIR PROGRAM.exe [PROGRAM.exe ...]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from setup_window import FAILURES, check  # noqa: E402

NAME = "Tessaron Pellomar Transfer"
URL = "https://www.tessaron.example"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True, timeout=60)


def make_certificates(work):
    """A CA, a code-signing certificate it issued (key under a pass phrase), another key."""
    ca_key, ca = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
            "-days", "2", "-subj", "/CN=Tessaron Test Code Signing CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    key, csr, cert = (os.path.join(work, n) for n in ("sign.key", "sign.csr", "sign.pem"))
    pass_file = os.path.join(work, "pass.txt")
    with open(pass_file, "w") as f:
        f.write("prova-firma\n")
    openssl("req", "-newkey", "rsa:2048", "-keyout", key, "-passout", f"file:{pass_file}",
            "-out", csr, "-subj", "/CN=Tessaron Technology Co., Ltd")
    ext = os.path.join(work, "ext.cnf")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", ext)
    other = os.path.join(work, "other.key")
    openssl("genpkey", "-algorithm", "RSA", "-out", other)
    return ca, cert, key, pass_file, other


def sign(script, program, cert, key, pass_file=""):
    return subprocess.run(
        ["cmake", "-DOSSLSIGNCODE=osslsigncode", f"-DCERT={cert}", f"-DKEY={key}",
         f"-DPASS_FILE={pass_file}", f"-DNAME={NAME}", f"-DURL={URL}", f"-DPROGRAM={program}",
         "-P", script], capture_output=True, text=True, timeout=120)


def verify(program, ca):
    out = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", program],
                         capture_output=True, text=True, timeout=120)
    return out.returncode == 0, out.stdout + out.stderr


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    script, work, programs = argv[1], argv[2], argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ca, cert, key, pass_file, other = make_certificates(work)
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

        tampered = program + ".changed.exe"
        shutil.copyfile(program, tampered)
        with open(tampered, "r+b") as f:
            f.seek(0x1400)
            byte = f.read(1)
            f.seek(0x1400)
            f.write(bytes([byte[0] ^ 0xFF]))
        check(not verify(tampered, ca)[0], f"{name}: one changed byte of code fails the check")
    print(f"{len(FAILURES)} failure(s)", file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
