#!/usr/bin/env python3
"""Times the download and the extraction of the Linux build and of the Windows build under Wine on
the same files, alternating, and prints the medians with the ratios Wine/Linux (and each build
against curl and unzip on the same files, for scale).

    wine_vs_linux.py --linux build/rel/bench/steps/bench_step \\
        --windows build/win64/bench/steps/bench_step.exe [--runs 3] [--size-mb 200] [--port 27739]

The download is a file of --size-mb MB from the loopback maker services over https
(https://localhost:PORT, the services' test CA given as the CA file); the extraction is a package
of 3,000 files of mixed sizes (about 300 MB). The Wine prefix is made below the Windows build
folder; the Linux build works in a system root in a temporary folder.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRODUCT = "Program Files (x86)/Tessaron Pellomar Transfer"
WORDS = [b"transfer ", b"device ", b"backup ", b"photo ", b"message ", b"contact ", b"\n",
         b"settings ", b"=", b"true ", b"{ ", b"} ", b"android ", b"return "]


def make_package(path):
    """3,000 files: mostly small, some medium, a few large; half text-like, half random."""
    rng = random.Random(7)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for n in range(3000):
            if n % 30 == 0:
                size = rng.randint(1 << 20, 2 << 20)
            elif n % 6 == 0:
                size = rng.randint(100 << 10, 400 << 10)
            else:
                size = rng.randint(512, 40 << 10)
            if n % 2 == 0:
                data = b"".join(rng.choice(WORDS) for _ in range(size // 6))[:size]
            else:
                data = rng.randbytes(size)
            archive.writestr(f"folder{n // 100:02d}/file{n:04d}.bin", data)


def timed(command, env=None):
    # Output goes to a file, not a pipe: Wine's helper processes keep inherited pipes open.
    with tempfile.TemporaryFile() as errors:
        start = time.monotonic()
        result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        elapsed = time.monotonic() - start
        if result.returncode != 0:
            errors.seek(0)
            sys.exit(f"failed: {' '.join(command)}\n{errors.read().decode(errors='replace')[-2000:]}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size-mb", type=int, default=200)
    parser.add_argument("--port", type=int, default=27739)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tessaron-wine-bench-")
    prefix = os.path.join(os.path.dirname(os.path.abspath(args.windows)), "bench-wine-prefix")
    system_root = os.path.join(work, "root")
    wine_env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    linux_env = dict(os.environ, TESSARON_SYSTEM_ROOT=system_root)
    services = wineserver = None
    try:
        print(f"making the files in {work} ...", flush=True)
        package = os.path.join(work, "package.zip")
        make_package(package)
        payload = os.path.join(work, "payload.bin")
        with open(payload, "wb") as out:
            rng = random.Random(3)
            for _ in range(args.size_mb):
                out.write(rng.randbytes(1 << 20))

        print("starting the services and the Wine prefix ...", flush=True)
        config = os.path.join(work, "config.json")
        with open(config, "w", encoding="utf-8") as out:
            json.dump({"/payload.bin": {"body_file": payload}}, out)
        ready = os.path.join(work, "ready.json")
        services = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools/maker-services/maker_services.py"),
             "--pki", os.path.join(work, "pki"), "--ready-file", ready,
             "--record", os.path.join(work, "record.jsonl"), "--config", config,
             "--https-port", str(args.port), "--parent-pid", str(os.getpid())],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.isdir(os.path.join(prefix, "drive_c")):
            subprocess.run(["wineboot", "-i"], env=wine_env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
        wineserver = subprocess.Popen(["wineserver", "-p"], env=wine_env)
        while not os.path.exists(ready):
            time.sleep(0.05)
        ca = json.load(open(ready, encoding="utf-8"))["ca"]
        url = f"https://localhost:{args.port}/payload.bin"

        # The same files on both sides: the package and the CA copied onto each drive C:.
        linux_c = os.path.join(system_root, "drive_c")
        wine_c = os.path.join(prefix, "drive_c")
        for drive in (linux_c, wine_c):
            os.makedirs(os.path.join(drive, "bench"), exist_ok=True)
            shutil.copyfile(package, os.path.join(drive, "bench", "package.zip"))
            shutil.copyfile(ca, os.path.join(drive, "bench", "ca.pem"))
        subprocess.run([args.linux, "extract", "C:\\none.zip", "C:\\none"], env=linux_env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # makes the root

        times = {k: [] for k in ("linux download", "wine download", "curl",
                                 "linux extract", "wine extract", "unzip")}
        for run in range(args.runs):
            print(f"run {run + 1} of {args.runs}", flush=True)
            # libcurl takes the CA file as the system names it: natively on Linux.
            times["linux download"].append(timed(
                [args.linux, "download", url, "C:\\bench\\download.bin", ca], linux_env))
            times["wine download"].append(timed(
                ["wine", args.windows, "download", url, "C:\\bench\\download.bin",
                 "C:\\bench\\ca.pem"], wine_env))
            times["curl"].append(timed(
                ["curl", "-sS", "--cacert", ca, "-o", os.path.join(work, "curl.bin"), url]))
            for drive, key, command, env in (
                    (linux_c, "linux extract", [args.linux], linux_env),
                    (wine_c, "wine extract", ["wine", args.windows], wine_env)):
                shutil.rmtree(os.path.join(drive, PRODUCT), ignore_errors=True)
                times[key].append(timed(command + [
                    "extract", "C:\\bench\\package.zip",
                    "C:\\Program Files (x86)\\Tessaron Pellomar Transfer"], env))
            target = os.path.join(work, "unzipped")
            shutil.rmtree(target, ignore_errors=True)
            times["unzip"].append(timed(["unzip", "-q", "-o", package, "-d", target]))

        median = {k: statistics.median(v) for k, v in times.items()}
        print(f"\nmedians of {args.runs} runs (wall time of the whole program, Wine start "
              f"included), {args.size_mb} MB download, 3,000-file package:")
        for key, value in median.items():
            print(f"  {key:15s} {value:7.2f} s")
        print(f"download: wine/linux {median['wine download'] / median['linux download']:.2f}, "
              f"linux/curl {median['linux download'] / median['curl']:.2f}, "
              f"wine/curl {median['wine download'] / median['curl']:.2f}")
        print(f"extract:  wine/linux {median['wine extract'] / median['linux extract']:.2f}, "
              f"linux/unzip {median['linux extract'] / median['unzip']:.2f}, "
              f"wine/unzip {median['wine extract'] / median['unzip']:.2f}")
    finally:
        for process in (services, wineserver):
            if process is not None:
                process.terminate()
                process.wait()
        subprocess.run(["wineserver", "-k"], env=wine_env, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
