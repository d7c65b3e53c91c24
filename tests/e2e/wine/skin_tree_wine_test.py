#!/usr/bin/env python3
"""The control rectangles of the skin's windows laid out by the Windows skin viewer under Wine
(DirectWrite measuring the texts) against the Linux viewer's (pango): the same controls, in the
same order and state, each edge within 2 pixels.

usage: skin_tree_wine_test.py WINDOWS_SKIN_VIEW.exe LINUX_SKIN_VIEW
Needs WINEPREFIX and DISPLAY.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from setup_window import SKIN_WINDOWS as CASES  # noqa: E402

TOLERANCE = 2


def tree(command):
    out = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({out.returncode}): {out.stderr}")
    rows = []
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) == 7:
            rows.append((parts[0], parts[1], tuple(int(v) for v in parts[2:6]), parts[6]))
    return rows


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    windows_view, linux_view = argv[1], argv[2]
    failures = 0
    for case in CASES:
        where = " ".join(case)
        linux = tree([linux_view, case[0], "--tree", *case[1:]])
        wine = tree(["wine", windows_view, case[0], "--tree", *case[1:]])
        problems = []
        if [(k, n, s) for k, n, _, s in linux] != [(k, n, s) for k, n, _, s in wine]:
            problems.append(f"the controls differ: {len(linux)} on Linux, {len(wine)} under Wine")
        else:
            for (kind, name, a, _), (_, _, b, _) in zip(linux, wine):
                worst = max(abs(x - y) for x, y in zip(a, b))
                if worst > TOLERANCE:
                    problems.append(f"{kind} {name}: {a} on Linux, {b} under Wine")
        if not linux:
            problems.append("no controls")
        status = "FAIL" if problems else "ok  "
        print(f"{status}: {where}: {len(linux)} controls", file=sys.stderr)
        for p in problems:
            print(f"      {p}", file=sys.stderr)
        failures += bool(problems)
    print(f"{failures} failure(s)", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
