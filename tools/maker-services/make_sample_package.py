#!/usr/bin/env python3
"""Makes a sample product package for the demo: a ZIP of a few MB with nested folders and an
executable "Tessaron Pellomar Transfer.exe" that runs on Linux (a shell script)."""
import argparse
import os
import random
import zipfile

PRODUCT = """#!/bin/sh
# Tessaron Pellomar Transfer (demo build): shows where it runs from.
echo "Tessaron Pellomar Transfer 7.1.0 running from $(pwd)"
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="the package file to write")
    parser.add_argument("--size-mb", type=float, default=4.0, help="about how big (default 4)")
    args = parser.parse_args()

    rng = random.Random(7)
    budget = int(args.size_mb * 1024 * 1024)
    tmp = args.out + ".tmp"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED) as package:
        exe = zipfile.ZipInfo("Tessaron Pellomar Transfer.exe", date_time=(2026, 11, 30, 12, 0, 0))
        exe.external_attr = (0o100755 << 16)
        exe.compress_type = zipfile.ZIP_DEFLATED
        package.writestr(exe, PRODUCT)
        package.writestr("readme.txt", "Tessaron Pellomar Transfer - demo package\n")
        folders = ["lib", "lib/plugins", "lib/plugins/codecs", "resources/it", "resources/en",
                   "drivers/android"]
        for folder in folders:
            package.writestr(folder + "/", "")
        index = 0
        while budget > 0:
            folder = folders[index % len(folders)]
            size = min(budget, rng.choice([2_000, 30_000, 250_000, 700_000]))
            # Half the files compress well (text-like), half do not (binary-like).
            if index % 2:
                data = bytes(rng.getrandbits(8) for _ in range(min(size, 4096))) * (size // 4096 + 1)
                data = data[:size]
            else:
                data = os.urandom(size)
            package.writestr(f"{folder}/part{index:03d}.bin", data)
            budget -= size
            index += 1
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
