#!/usr/bin/env python3
"""Process start to the first painted main window: the Windows build of the setup program under
Wine beside the Linux build, on the same X display, alternating; prints the medians and the ratio
Wine/Linux.

    window_wine_vs_linux.py --linux build/rel/bench/app/tessaron-setup-bench \\
        --windows build/win64/bench/app/tessaron-setup-bench.exe [--runs 10]

Both are the real program's start and main window (bench/app/setup_bench_main.cpp) and end
after their first frame. A run is timed from the start of the process to the moment its
"first-frame" line is read: the Windows program's clock is not the Linux one. Wine's prefix is
made once below the Windows build folder (bench-prefix) with its wineserver kept running, as a
Windows system has its own services running before a program starts. Needs Xvfb and openbox
(scripts/install-deps); the Linux build's system root is a temporary folder.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from setup_window import Desktop, stop  # noqa: E402


def first_frame(command, env):
    """Seconds from the start of command to its "first-frame" line."""
    start = time.monotonic()
    # Wine's helper processes inherit the program's output and keep a pipe open: the line is read
    # as it comes, and the program is waited for, not the pipe's end.
    p = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL)
    try:
        while True:
            line = p.stdout.readline()
            if not line:
                raise RuntimeError(f"{command[-2]} ended without painting (exit {p.wait()})")
            if line.startswith(b"first-frame"):
                elapsed = time.monotonic() - start
                break
        p.wait(timeout=60)
    finally:
        stop(p)
        p.stdout.close()
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux", required=True, help="the Linux build's tessaron-setup-bench")
    parser.add_argument("--windows", required=True, help="the Windows build's .exe")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    desktop = Desktop()
    prefix = os.path.join(os.path.dirname(os.path.abspath(args.windows)), "bench-prefix")
    wine_env = dict(desktop.env, WINEPREFIX=prefix, WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=")
    server = None
    try:
        with tempfile.TemporaryDirectory(prefix="window-bench-") as root:
            linux_env = dict(desktop.env, TESSARON_SYSTEM_ROOT=root)
            subprocess.run(["wineboot", "-i"], env=wine_env, capture_output=True, timeout=300)
            subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements",
                            "/v", "Microsoft YaHei", "/d", "WenQuanYi Micro Hei", "/f"],
                           env=wine_env, capture_output=True, timeout=120)
            server = subprocess.Popen(["wineserver", "-p", "-f"], env=wine_env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            runs = {"wine": ["wine", args.windows, "--exit-on-first-frame"],
                    "linux": [args.linux, "--exit-on-first-frame"]}
            envs = {"wine": wine_env, "linux": linux_env}
            for name, command in runs.items():  # warm the file and font caches for both
                first_frame(command, envs[name])
            times = {"wine": [], "linux": []}
            for i in range(args.runs):  # each goes first in every other round
                for name in ("wine", "linux")[::1 if i % 2 == 0 else -1]:
                    times[name].append(first_frame(runs[name], envs[name]))
    finally:
        if server:
            subprocess.run(["wineserver", "-k"], env=wine_env, capture_output=True, timeout=60)
            stop(server)
        desktop.close()
    t_wine, t_linux = statistics.median(times["wine"]), statistics.median(times["linux"])
    print(f"start to first painted main window, {args.runs} runs each, medians: "
          f"Windows build under Wine {t_wine * 1000:.0f} ms, Linux build {t_linux * 1000:.0f} ms, "
          f"ratio Wine/Linux {t_wine / t_linux:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
