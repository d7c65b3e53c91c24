#!/usr/bin/env python3
"""Toolkit window benchmark: time from start to the first painted frame and peak memory of the
skin viewer showing a layout of a few hundred labels, against a bare GTK 3 window painting one
label, on the same X server in the same run. Prints the medians and the ratios with their targets
(time under 1.5 x, memory under 1.3 x). With SCALE (GTK's GDK_SCALE, e.g. 2) both windows are
shown at that display scale. Build without sanitizers to measure.

usage: window_bench.py SKIN_VIEW BARE_GTK_WINDOW [RUNS [SCALE]]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "toolkit", "e2e"))
from xvfb_display import start_xvfb  # noqa: E402  (shared with the end-to-end test)

LABELS = 400


def write_layout(folder):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<Window size="770,555">',
             '  <Font id="0" name="Microsoft YaHei" size="12" default="true" shared="true" />',
             '  <VerticalLayout bkcolor="#FFFFFFFF" inset="1,1,1,1" bordersize="1" '
             'bordercolor="0xFFCACACA">',
             '    <VerticalLayout padding="10,10,10,10" vscrollbar="true" sepheight="4">']
    for i in range(LABELS):
        text = "" if i % 5 == 4 else f"Riga {i}: il presente contratto di licenza disciplina l'uso del software"
        lines.append(f'      <Label font="0" height="16" showhtml="true" textcolor="#000000" text="{text}" />')
    lines += ['    </VerticalLayout>', '  </VerticalLayout>', '</Window>', '']
    with open(os.path.join(folder, "labels.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))




def run_once(command, env):
    """(seconds to "first-frame", peak resident set in KiB)"""
    start = time.monotonic()
    p = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = p.stdout.readline()
    elapsed = time.monotonic() - start
    p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if b"first-frame" not in line:
        raise RuntimeError(f"{command[0]} painted no frame (exit {p.returncode})")
    return elapsed, usage.ru_maxrss


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    skin_view, bare = argv[1], argv[2]
    runs = int(argv[3]) if len(argv) > 3 else 7
    scale = argv[4] if len(argv) > 4 else "1"
    work = tempfile.mkdtemp(prefix="window-bench-")
    xvfb = None
    try:
        write_layout(work)
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, GDK_SCALE=scale)
        env.pop("WAYLAND_DISPLAY", None)
        ours = [skin_view, "labels.xml", "--skin", work, "--exit-on-first-frame"]
        peer = [bare]
        run_once(ours, env)  # warm the file and font caches for both
        run_once(peer, env)
        times = {"toolkit": [], "gtk": []}
        memory = {"toolkit": [], "gtk": []}
        for _ in range(runs):
            for name, command in (("toolkit", ours), ("gtk", peer)):
                t, m = run_once(command, env)
                times[name].append(t)
                memory[name].append(m)
        t_ours, t_peer = statistics.median(times["toolkit"]), statistics.median(times["gtk"])
        m_ours, m_peer = max(memory["toolkit"]), max(memory["gtk"])
        print(f"layout: {LABELS} labels in a scrolling list; display scale {scale}; {runs} runs "
              "each, medians")
        print(f"start to first frame: toolkit {t_ours * 1000:.1f} ms, bare GTK 3 window "
              f"{t_peer * 1000:.1f} ms, ratio {t_ours / t_peer:.2f} (target < 1.5)")
        print(f"peak memory: toolkit {m_ours / 1024:.1f} MiB, bare GTK 3 window "
              f"{m_peer / 1024:.1f} MiB, ratio {m_ours / m_peer:.2f} (target < 1.3)")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
