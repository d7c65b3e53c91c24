#!/usr/bin/env python3
"""Times the update of a 2,000-file installation (the previous one set aside, the package
extracted, the set-aside copy removed: `bench_step update`) by the Linux build and by the Windows
builds under Wine, each width in the prefix of its own machine (64-bit; 32-bit with
WINEARCH=win32), beside `rm -r` of the old installation followed by `unzip`, on the same files.
Prints the medians and the ratios.

    update_wine_vs_linux.py --linux build/rel/bench/steps/bench_step \\
        --windows build/win64/bench/steps/bench_step.exe \\
        --windows build/win32/bench/steps/bench_step.exe [--runs 5]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import zipfile

from wine_vs_linux import WORDS, timed

WINDOWS_FOLDER = "C:\\bench\\Tessaron Pellomar Transfer"


def make_package(path, files=2000):
    """The product's executable and `files` files in 40 folders, mostly small."""
    rng = random.Random(11)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        archive.writestr("Tessaron Pellomar Transfer.exe", b"MZ" + rng.randbytes(300 << 10))
        for n in range(files - 1):
            size = rng.randint(100 << 10, 300 << 10) if n % 25 == 0 else rng.randint(256, 16 << 10)
            data = b"".join(rng.choice(WORDS) for _ in range(size // 6))[:size]
            archive.writestr(f"lib{n // 50:02d}/part{n:04d}.dat", data)


def end_wine(servers):
    """Ends the wineservers kept alive for the runs, each with its prefix's processes."""
    for server, env in servers:
        server.terminate()
        server.wait()
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", action="append", default=[])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tessaron-update-bench-")
    package = os.path.join(work, "package.zip")
    make_package(package)
    # Each side: (name, command, environment, drive C: as a Linux folder).
    sides = []
    root = os.path.join(work, "root")
    sides.append(("linux", [args.linux], dict(os.environ, TESSARON_SYSTEM_ROOT=root),
                  os.path.join(root, "drive_c")))
    servers = []
    try:
        subprocess.run([args.linux, "extract", "C:\\none.zip", "C:\\none"], env=sides[0][2],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # makes the root
        for program in args.windows:
            width = "win32" if "win32" in os.path.abspath(program) else "win64"
            prefix = os.path.join(os.path.dirname(os.path.abspath(program)), "bench-update-prefix")
            env = dict(os.environ, WINEPREFIX=prefix, WINEARCH=width, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            if not os.path.isdir(os.path.join(prefix, "drive_c")):
                subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
            servers.append((subprocess.Popen(["wineserver", "-p"], env=env), env))
            sides.append((f"wine {width}", ["wine", program], env, os.path.join(prefix, "drive_c")))
        for _, _, _, drive in sides:
            shutil.rmtree(os.path.join(drive, "bench"), ignore_errors=True)
            os.makedirs(os.path.join(drive, "bench"))
            shutil.copyfile(package, os.path.join(drive, "bench", "package.zip"))

        times = {name: [] for name, _, _, _ in sides}
        times["rm -r + unzip"] = []
        peer = os.path.join(work, "peer")
        for run in range(args.runs + 1):  # the first run makes the installations to update
            print(f"run {run} of {args.runs}" if run else "installing", flush=True)
            for name, command, env, drive in sides:
                step = "update" if run else "extract"
                elapsed = timed(command + [step, "C:\\bench\\package.zip", WINDOWS_FOLDER], env)
                if run:
                    times[name].append(elapsed)
            if run:
                times["rm -r + unzip"].append(
                    timed(["sh", "-c", 'rm -r "$0" && unzip -q -o "$1" -d "$0"', peer, package]))
            else:
                subprocess.run(["unzip", "-q", "-o", package, "-d", peer], check=True)

        median = {k: statistics.median(v) for k, v in times.items()}
        print(f"\nmedians of {args.runs} updates of a 2,000-file installation (wall time of the "
              f"whole program, Wine start included):")
        for key, value in median.items():
            print(f"  {key:15s} {value:7.2f} s")
        base = median["rm -r + unzip"]
        for key, value in median.items():
            if key != "rm -r + unzip":
                print(f"  {key}: {value / base:.2f} of rm -r + unzip"
                      + (f", {value / median['linux']:.2f} of the Linux build"
                         if key != "linux" else ""))
    finally:
        end_wine(servers)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
