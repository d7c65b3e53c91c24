#!/usr/bin/env python3
"""Setup program benchmarks, each against a real peer in the same run on the same X server:

(a) process start to the first painted main window of tessaron-setup, beside a bare GTK 3 window
    painting one label (target: within 1.5 x);
(b) the click on the install button to the finish page, installing a 100 MB package from the
    loopback maker services, beside tessaron-setup-cli doing the same installation from its
    "Installing" line to its "stage 10" line (target: the window adds at most 10 %).

Each run installs into a fresh system root, in a PID namespace of the benchmark's own. Prints
medians and ratios. Build without sanitizers.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STAMPED = ("first-frame", "install-clicked", "finished")
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from setup_window import (Desktop, Layout, MakerServices, enter_own_pid_namespace,  # noqa: E402
                          wait_for)


def read_lines_timed(process, wanted):
    """Reads the process's output lines until every wanted line came; returns {line: time}: the
    time the line gives (tessaron-setup-bench stamps its lines with the same monotonic clock, so
    a reader that was busy elsewhere does not move them), else the time it was read."""
    seen = {}
    while len(seen) < len(wanted):
        line = process.stdout.readline()
        if not line:
            break
        text = line.decode(errors="replace").strip()
        for w in wanted:
            if w not in seen and text.startswith(w):
                stamp = text[len(w):].split()
                seen[w] = float(stamp[0]) if w in STAMPED and stamp else time.monotonic()
    return seen


def timed_run(command, env, wanted, before_lines=None):
    """Runs a program to its end; returns (its start time, {wanted line: time it came}).
    before_lines(process) runs after the start, before the lines are awaited."""
    start = time.monotonic()
    p = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if before_lines:
            before_lines(p)
        seen = read_lines_timed(p, wanted)
        p.stdout.read()
    finally:
        p.wait()
    if len(seen) != len(wanted):
        raise RuntimeError(f"{command[0]} did not print {wanted} (exit {p.returncode})")
    return start, seen


def fresh_root(work, name):
    """An empty system root. The roots of earlier runs go first, and their data reach the disk
    before the next run starts: the installation's registry writes are flushed with fsync, which
    would otherwise pay for the previous run's 100 MB of files."""
    roots = os.path.join(work, "roots")
    shutil.rmtree(roots, ignore_errors=True)
    root = os.path.join(roots, name)
    os.makedirs(root)
    os.sync()
    time.sleep(0.2)
    return root


def first_frame(args, desktop, work, runs):
    env = dict(desktop.env, TESSARON_SYSTEM_ROOT=fresh_root(work, "first-frame"))

    def once(command):
        start, seen = timed_run(command, env, ["first-frame"])
        return seen["first-frame"] - start

    ours = [args.setup, "--exit-on-first-frame"]
    peer = [args.bare_gtk]
    once(ours)  # warm the file and font caches for both
    once(peer)
    times = {"setup": [], "gtk": []}
    for i in range(runs):  # each goes first in every other round
        for name, command in (("setup", ours), ("gtk", peer))[::1 if i % 2 == 0 else -1]:
            times[name].append(once(command))
    t_ours, t_peer = statistics.median(times["setup"]), statistics.median(times["gtk"])
    print(f"(a) start to first painted window, {runs} runs each, medians: tessaron-setup "
          f"{t_ours * 1000:.1f} ms, bare GTK 3 window {t_peer * 1000:.1f} ms, "
          f"ratio {t_ours / t_peer:.2f} (target <= 1.5)")


def installation(args, desktop, work, runs):
    package = os.path.join(work, "package.zip")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "maker-services",
                                                 "make_sample_package.py"),
                    "--out", package, "--size-mb", "100"], check=True)
    services = MakerServices(os.path.join(ROOT, "tools", "maker-services", "maker_services.py"),
                             args.pki, work, args.http_port, args.https_port)
    try:
        services.serve_installation(package)
        install = Layout(args.skin_view, "install.xml")
        bx, by = install.centre("btn_install")

        def press_install(p):
            read_lines_timed(p, ["first-frame"])
            window = wait_for(lambda: desktop.find("TessaronTransferSetup"), timeout=10)
            x, y, _, _ = desktop.geometry(window)
            desktop.click_at(x + bx, y + by)

        def window_once(i):
            env = dict(desktop.env, TESSARON_SYSTEM_ROOT=fresh_root(work, f"window-{i}"))
            _, seen = timed_run([args.setup, "--exit-when-finished"], env,
                                ["install-clicked", "finished"], press_install)
            return seen["finished"] - seen["install-clicked"]

        def cli_once(i):
            env = dict(os.environ, TESSARON_SYSTEM_ROOT=fresh_root(work, f"cli-{i}"))
            # From its "Installing" line, printed once the folder check has passed (the window's
            # time includes its folder check), so the program's own start does not count.
            # Line-buffered, so each line leaves the program when it is printed.
            _, seen = timed_run(["stdbuf", "-oL", args.cli, "C:\\Program Files (x86)"], env,
                                ["Installing", "stage 10"])
            return seen["stage 10"] - seen["Installing"]

        window_once(-1)  # warm the services, the package file and the caches for both
        cli_once(-1)
        times = {"window": [], "cli": []}
        for i in range(runs):  # each goes first in every other round
            if i % 2 == 0:
                times["window"].append(window_once(i))
            times["cli"].append(cli_once(i))
            if i % 2 == 1:
                times["window"].append(window_once(i))
        t_ours, t_peer = statistics.median(times["window"]), statistics.median(times["cli"])
        print(f"(b) install button to finish page, 100 MB package on loopback, {runs} runs each, "
              f"medians: tessaron-setup {t_ours:.2f} s, tessaron-setup-cli {t_peer:.2f} s, "
              f"ratio {t_ours / t_peer:.3f} (target <= 1.10)")
    finally:
        services.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("--setup", "--cli", "--bare-gtk", "--skin-view", "--pki"):
        parser.add_argument(name, required=True)
    parser.add_argument("--http-port", type=int, required=True)
    parser.add_argument("--https-port", type=int, required=True)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--install-runs", type=int, default=6)
    args = parser.parse_args()
    if not enter_own_pid_namespace():
        print("no PID namespace of its own can be made here; the installations would end "
              "processes they did not start", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="setup-bench-")
    desktop = Desktop()
    try:
        first_frame(args, desktop, work, args.runs)
        installation(args, desktop, work, args.install_runs)
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
