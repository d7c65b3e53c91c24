# The behaviour table shared by all listeners (rules per path, read from a JSON config file that
# tests replace at any time) and the request record (one JSON line per request).
import base64
import json
import sys
import threading

KNOWN_KEYS = {"status", "body", "body_b64", "body_file", "headers", "no_content_length",
              "redirect", "stall", "drop_after", "slow", "hold", "close", "wait_ms", "ranges",
              "validator"}

VALIDATORS = {"etag", "last_modified", "both", "none", "changing"}

DEFAULT_RULE = {"status": 404, "body": "not found\n", "headers": []}


class ConfigError(Exception):
    pass


def _check_rule(rule, where):
    if not isinstance(rule, dict):
        raise ConfigError("%s: a rule must be an object" % where)
    unknown = set(rule) - KNOWN_KEYS
    if unknown:
        raise ConfigError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
    bodies = [k for k in ("body", "body_b64", "body_file") if k in rule]
    if len(bodies) > 1:
        raise ConfigError("%s: only one of %s" % (where, ", ".join(bodies)))
    status = rule.get("status", 200)
    if not isinstance(status, int) or not 100 <= status <= 999:
        raise ConfigError("%s: bad status" % where)
    headers = rule.get("headers", [])
    if isinstance(headers, dict):
        headers = list(headers.items())
    if not all(isinstance(h, (list, tuple)) and len(h) == 2 and
               all(isinstance(x, str) for x in h) for h in headers):
        raise ConfigError("%s: headers must be [[name, value], ...] or an object" % where)
    drop = rule.get("drop_after")
    if drop is not None and (not isinstance(drop, int) or drop < 0):
        raise ConfigError("%s: drop_after must be a byte count" % where)
    slow = rule.get("slow")
    if slow is not None:
        if not isinstance(slow, dict) or not isinstance(slow.get("chunk", 1024), int) \
                or slow.get("chunk", 1024) <= 0 \
                or not isinstance(slow.get("delay_ms", 50), (int, float)):
            raise ConfigError("%s: slow must be {\"chunk\": N, \"delay_ms\": M}" % where)
    hold = rule.get("hold")
    if hold is not None:
        at = hold.get("at") if isinstance(hold, dict) else None
        if not isinstance(at, list) or not at or \
                not all(isinstance(n, int) and n >= 0 for n in at) or at != sorted(at) or \
                not isinstance(hold.get("release"), str) or not hold["release"]:
            raise ConfigError("%s: hold must be {\"at\": [N, ...] (ascending), \"release\": "
                              "\"NAME\"}" % where)
    if not isinstance(rule.get("ranges", True), bool):
        raise ConfigError("%s: ranges must be true or false" % where)
    if rule.get("validator", "etag") not in VALIDATORS:
        raise ConfigError("%s: validator must be one of %s" % (where, ", ".join(sorted(VALIDATORS))))
    out = dict(rule)
    out["headers"] = [list(h) for h in headers]
    return out


def parse_config(data):
    """Parses the config file's bytes into {path: [rule, ...]}; raises ConfigError when bad."""
    try:
        table = json.loads(data.decode("utf-8")) if data.strip() else {}
    except (UnicodeDecodeError, ValueError) as e:
        raise ConfigError("not JSON: %s" % e)
    if not isinstance(table, dict):
        raise ConfigError("the config must be an object mapping paths to rules")
    parsed = {}
    for path, value in table.items():
        rules = value if isinstance(value, list) else [value]
        if not rules:
            raise ConfigError("%s: empty rule list" % path)
        parsed[path] = [_check_rule(r, "%s[%d]" % (path, i)) for i, r in enumerate(rules)]
    return parsed


class Behaviour:
    """Picks the rule for each request. A changed config file restarts every sequence."""

    def __init__(self, config_path):
        self._path = config_path
        self._lock = threading.Lock()
        self._raw = None
        self._table = {}
        self._position = {}

    def _reload(self):
        if self._path is None:
            return
        try:
            with open(self._path, "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            raw = b""
        except OSError as e:
            print("maker-services: cannot read config: %s" % e, file=sys.stderr)
            return
        if raw == self._raw:
            return
        try:
            self._table = parse_config(raw)
        except ConfigError as e:
            # Loud on purpose: a test with a broken rule should fail, not pass on stale rules.
            message = "maker-services: bad config: %s" % e
            print(message, file=sys.stderr)
            self._table = {"*": [{"status": 500, "body": message + "\n", "headers": []}]}
        self._position = {}
        self._raw = raw

    def rule_for(self, path):
        with self._lock:
            self._reload()
            key = path if path in self._table else "*"
            rules = self._table.get(key)
            if rules is None:
                return DEFAULT_RULE
            n = self._position.get(key, 0)
            self._position[key] = n + 1
            return rules[min(n, len(rules) - 1)]


class RequestRecord:
    """Appends one JSON line per request to a file (if any) and flushes it at once."""

    def __init__(self, path):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="ascii") if path else None

    def add(self, listener, method, path, version, headers, body):
        if self._file is None:
            return
        entry = {
            "listener": listener,
            "method": method,
            "path": path,
            "version": version,
            "headers": [[n, v] for n, v in headers],
            "body": body.decode("latin-1"),
            "body_b64": base64.b64encode(body).decode("ascii"),
        }
        line = json.dumps(entry, ensure_ascii=True) + "\n"
        with self._lock:
            self._file.write(line)
            self._file.flush()
