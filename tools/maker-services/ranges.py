# Validators (ETag, Last-Modified) and byte ranges of an answer: which validators a rule's body
# carries, and which part of the body a request's Range and If-Range headers ask for.
import email.utils
import hashlib
import itertools
import os
import threading

# "changing" validators: a new ETag for every answer, shared by all listeners.
_change_counter = itertools.count(1)
_change_lock = threading.Lock()

# A fixed date for bodies that have no file (and so no modification time of their own).
_FIXED_DATE = 1735732800  # 2025-01-01 12:00:00 UTC


def validators(rule, data, path):
    """Returns (etag, last_modified) for the answer; either may be None."""
    kind = rule.get("validator", "etag")
    if kind == "none":
        return None, None
    if kind == "changing":
        with _change_lock:
            n = next(_change_counter)
        return '"change-%d"' % n, None
    if path is not None:
        st = os.stat(path)
        # As common servers make them: from the modification time and the size.
        etag = '"%x-%x"' % (st.st_mtime_ns, st.st_size)
        modified = st.st_mtime
    else:
        etag = '"%s"' % hashlib.sha256(bytes(data)).hexdigest()[:16]
        modified = _FIXED_DATE
    last_modified = email.utils.formatdate(modified, usegmt=True)
    if kind == "etag":
        return etag, None
    if kind == "last_modified":
        return None, last_modified
    return etag, last_modified


def _if_range_matches(value, etag, last_modified):
    value = value.strip()
    if value.startswith("W/"):
        return False  # a weak validator never allows a range
    if value.startswith('"'):
        return etag is not None and value == etag
    return last_modified is not None and value == last_modified


def wanted_range(headers, size, etag, last_modified):
    """The part of a body of `size` bytes that the request asks for: None for the whole body,
    (start, end) with end exclusive for one satisfiable range, or "unsatisfiable"."""
    asked = headers.get("Range")
    if asked is None:
        return None
    if_range = headers.get("If-Range")
    if if_range is not None and not _if_range_matches(if_range, etag, last_modified):
        return None  # the body changed since the client's first part: send it whole
    unit, _, ranges = asked.strip().partition("=")
    if unit.strip().lower() != "bytes" or "," in ranges:
        return None  # other units and several ranges are not served: the whole body
    first, dash, last = ranges.strip().partition("-")
    try:
        if not dash:
            return None
        if first == "":
            length = int(last)  # a suffix: the last N bytes
            if length <= 0:
                return "unsatisfiable"
            return max(0, size - length), size
        start = int(first)
        end = size if last == "" else min(size, int(last) + 1)
    except ValueError:
        return None
    if start < 0 or start >= size or end <= start:
        return "unsatisfiable"
    return start, end


_digest_cache = {}
_digest_lock = threading.Lock()


def file_sha256(path):
    """The SHA-256 of a file in hexadecimal, computed once per file version."""
    st = os.stat(path)
    key = (os.path.abspath(path), st.st_size, st.st_mtime_ns)
    with _digest_lock:
        if key in _digest_cache:
            return _digest_cache[key]
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    with _digest_lock:
        _digest_cache[key] = digest.hexdigest()
    return _digest_cache[key]
