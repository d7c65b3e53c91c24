#!/usr/bin/env python3
"""Packs the files of a folder into a ZIP archive for the skin package.

Every entry goes into the archive root (sub-folders are flattened; two files with the same name,
in any letter case, are an error), compressed with deflate, without encryption and without an
archive comment. Entry times are fixed so the archive is the same on every build.

usage: pack_skin.py OUTPUT.zip FOLDER [FOLDER ...]
"""
import os
import sys
import zipfile


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    output = argv[1]
    files = []
    for folder in argv[2:]:
        for root, dirs, names in os.walk(folder):
            dirs.sort()
            for name in sorted(names):
                if name.startswith('.'):
                    continue
                files.append(os.path.join(root, name))
    seen = {}
    for path in files:
        key = os.path.basename(path).lower()
        if key in seen:
            print(f"pack_skin: {path} and {seen[key]} have the same entry name", file=sys.stderr)
            return 1
        seen[key] = path
    tmp = output + ".tmp"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in sorted(files, key=lambda p: os.path.basename(p).lower()):
            info = zipfile.ZipInfo(os.path.basename(path), date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                archive.writestr(info, f.read())
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
