#!/usr/bin/env python3
"""The Linux skin viewer at 125, 150 and 200 % (--scale, as GTK draws on a display of that
scale): every control rectangle at that many times the 100 % one, the main window's size, and
text drawn at the device's resolution (tests/e2e/skin_scale.py).

usage: skin_scale_test.py SKIN_VIEW SCREENSHOT_FOLDER
"""
import os
import subprocess
import sys

from skin_scale import check_scale

SCALES = (1.25, 1.5, 2.0)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    view, shots = argv[1], argv[2]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")

    def scaled(scale):
        return ["--scale", str(scale)] if scale else []

    def tree(case, scale):
        return subprocess.run([view, case[0], "--tree", *case[1:], *scaled(scale)], env=env,
                              capture_output=True, text=True, timeout=120, check=True).stdout

    def png(path, scale):
        subprocess.run([view, "install.xml", "--png", path, *scaled(scale)], env=env,
                       capture_output=True, timeout=120, check=True)

    problems = []
    for scale in SCALES:
        problems += check_scale(tree, png, scale, shots, "linux")
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
