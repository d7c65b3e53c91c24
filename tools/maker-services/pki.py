# Test PKI of the loopback maker services: a test CA and three server certificates, made with the
# openssl command once per folder and reused while valid. Parallel test processes share one folder.
import fcntl
import json
import os
import secrets
import subprocess
import tempfile
import time

# Bump when the set of files or their extensions change, so old folders are regenerated.
PKI_VERSION = 3
MARKER = "pki.json"
CA_DAYS = 3650
LEAF_DAYS = 825
# Regenerate when a certificate would expire within this many seconds.
MIN_REMAINING = 7 * 24 * 3600

# Where the revocation list of the "revocation_offline" certificate is said to be: port 1
# (tcpmux), where nothing listens on a test machine, so a client that checks revocation finds
# the list out of reach, as behind a company's firewall.
UNREACHABLE_CRL = "http://127.0.0.1:1/tessaron-test-ca.crl"

# Each server certificate: file stem -> (subject CN, subjectAltName, signed by the CA?, extra
# extension lines).
SERVERS = {
    "server": ("localhost", "DNS:localhost,IP:127.0.0.1", True, ""),
    "wrong_host": ("wrong-host.example", "DNS:wrong-host.example", True, ""),
    "untrusted": ("Tessaron Untrusted Test Server", "DNS:localhost,IP:127.0.0.1", False, ""),
    "revocation_offline": ("localhost", "DNS:localhost,IP:127.0.0.1", True,
                           "crlDistributionPoints = URI:" + UNREACHABLE_CRL + "\n"),
}

LEAF_EXTENSIONS = """[v3]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = {san}
{extra}"""


class PkiError(Exception):
    pass


def _openssl(openssl, *args):
    proc = subprocess.run([openssl, *args], stdin=subprocess.DEVNULL, capture_output=True)
    if proc.returncode != 0:
        raise PkiError("openssl %s failed: %s" % (args[0], proc.stderr.decode(errors="replace")))


def _serial():
    return "0x" + secrets.token_hex(8)


def _new_key(openssl, path):
    # Elliptic-curve keys: generating them takes milliseconds, unlike RSA.
    _openssl(openssl, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
             "-out", path)


def _der(data, at):
    """The DER element at `at`: (tag, content start, end)."""
    tag, length = data[at], data[at + 1]
    at += 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[at:at + count], "big")
        at += count
    return tag, at, at + length


def _full_length_signature(openssl, cert):
    """True when both numbers of the certificate's ECDSA signature are 32 bytes long. Wine's
    certificate check (its Schannel, which the Windows build's tests run on) rejects a signature
    whose r or s is shorter, about one certificate in a hundred; such a certificate is signed
    again (every signature is new)."""
    der = subprocess.run([openssl, "x509", "-in", cert, "-outform", "DER"], capture_output=True,
                         check=True).stdout
    _, body, _ = _der(der, 0)
    _, _, after_tbs = _der(der, body)
    _, _, after_alg = _der(der, after_tbs)
    _, bits, _ = _der(der, after_alg)
    _, numbers, _ = _der(der, bits + 1)  # after the bit string's unused-bits byte
    at = numbers
    for _ in range(2):
        _, start, end = _der(der, at)
        value = der[start:end].lstrip(b"\0")
        if len(value) != 32:
            return False
        at = end
    return True


def _signed_until_full_length(openssl, cert, sign):
    for _ in range(50):
        sign()
        if _full_length_signature(openssl, cert):
            return
    raise PkiError("no full-length signature for %s in 50 tries" % cert)


def _make_ca(openssl, folder):
    key = os.path.join(folder, "ca.key")
    cert = os.path.join(folder, "ca.pem")
    _new_key(openssl, key)
    _signed_until_full_length(openssl, cert, lambda: _openssl(
        openssl, "req", "-x509", "-new", "-key", key, "-sha256", "-days", str(CA_DAYS),
        "-set_serial", _serial(), "-subj", "/CN=Tessaron Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign",
        "-addext", "subjectKeyIdentifier=hash", "-out", cert))


def _make_server(openssl, folder, stem, cn, san, signed, extra):
    key = os.path.join(folder, stem + ".key")
    cert = os.path.join(folder, stem + ".pem")
    _new_key(openssl, key)
    if not signed:
        _signed_until_full_length(openssl, cert, lambda: _openssl(
            openssl, "req", "-x509", "-new", "-key", key, "-sha256", "-days", str(LEAF_DAYS),
            "-set_serial", _serial(), "-subj", "/CN=" + cn,
            "-addext", "subjectAltName=" + san, "-addext", "extendedKeyUsage=serverAuth",
            "-out", cert))
        return
    csr = os.path.join(folder, stem + ".csr")
    ext = os.path.join(folder, stem + ".ext")
    with open(ext, "w") as f:
        f.write(LEAF_EXTENSIONS.format(san=san, extra=extra))
    _openssl(openssl, "req", "-new", "-key", key, "-subj", "/CN=" + cn, "-out", csr)
    _signed_until_full_length(openssl, cert, lambda: _openssl(
        openssl, "x509", "-req", "-in", csr, "-CA", os.path.join(folder, "ca.pem"),
        "-CAkey", os.path.join(folder, "ca.key"), "-set_serial", _serial(), "-sha256",
        "-days", str(LEAF_DAYS), "-extfile", ext, "-extensions", "v3", "-out", cert))
    os.remove(csr)
    os.remove(ext)


def _files():
    names = ["ca.key", "ca.pem"]
    for stem in SERVERS:
        names += [stem + ".key", stem + ".pem"]
    return names


def _valid(folder):
    try:
        with open(os.path.join(folder, MARKER)) as f:
            marker = json.load(f)
    except (OSError, ValueError):
        return False
    if not isinstance(marker, dict) or marker.get("version") != PKI_VERSION:
        return False
    if not isinstance(marker.get("not_after"), (int, float)):
        return False
    if marker["not_after"] < time.time() + MIN_REMAINING:
        return False
    return all(os.path.isfile(os.path.join(folder, n)) for n in _files())


def ensure_pki(folder, openssl="openssl"):
    """Makes the PKI in folder unless a valid one is there; returns a dict of file paths.

    Raises PkiError when openssl fails. A lock file in the folder serialises makers."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not _valid(folder):
            try:
                os.remove(os.path.join(folder, MARKER))
            except FileNotFoundError:
                pass
            _make_ca(openssl, folder)
            for stem, (cn, san, signed, extra) in SERVERS.items():
                _make_server(openssl, folder, stem, cn, san, signed, extra)
            fd, tmp = tempfile.mkstemp(dir=folder, prefix=".marker-")
            with os.fdopen(fd, "w") as f:
                json.dump({"version": PKI_VERSION,
                           "not_after": int(time.time()) + LEAF_DAYS * 24 * 3600}, f)
            # The marker is written last, so a folder with a marker is complete.
            os.replace(tmp, os.path.join(folder, MARKER))
    paths = {"ca": os.path.join(folder, "ca.pem")}
    for stem in SERVERS:
        paths[stem] = (os.path.join(folder, stem + ".pem"), os.path.join(folder, stem + ".key"))
    return paths


if __name__ == "__main__":
    # pki.py FOLDER: makes the PKI there unless a valid one is there (the builds make the test CA
    # that their loopback programs carry built in).
    import sys
    try:
        ensure_pki(os.path.abspath(sys.argv[1]))
    except (IndexError, PkiError, OSError) as e:
        sys.exit("pki.py FOLDER: %s" % e)
