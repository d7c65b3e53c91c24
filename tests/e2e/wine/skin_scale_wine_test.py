#!/usr/bin/env python3
"""The Windows skin viewer on a display set to 150 % (LogPixels 144) under Wine: the main window
is 987 x 536, every control rectangle is 1.5 times the 100 % one, and the text is drawn at the
device's resolution (tests/e2e/skin_scale.py).

usage: skin_scale_wine_test.py WINDOWS_SKIN_VIEW.exe SCREENSHOT_FOLDER
Needs WINEPREFIX and DISPLAY; ImageMagick. The prefix's LogPixels is 96 again after.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from skin_scale import check_scale  # noqa: E402

# Wine reads the system's DPI from the first; older prefixes from the second.
DPI_KEYS = (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts")


def run(command):
    out = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({out.returncode}): {out.stderr}")
    return out.stdout


def set_dpi(dpi):
    for key in DPI_KEYS:
        run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
             "/f"])


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    view, shots = argv[1], argv[2]

    current = []

    def at(scale):
        dpi = round(96 * (scale or 1))
        if current != [dpi]:
            set_dpi(dpi)
            current[:] = [dpi]

    def tree(case, scale):
        at(scale)
        return run(["wine", view, case[0], "--tree", *case[1:]])

    def png(path, scale):
        at(scale)
        run(["wine", view, "install.xml", "--png", path])

    try:
        problems = check_scale(tree, png, 1.5, shots, "wine")
    finally:
        set_dpi(96)
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
