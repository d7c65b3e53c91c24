#!/usr/bin/env python3
"""The import tables of the programs we ship name only DLLs that Windows always maps from the
system folder (its KnownDLLs list): the loader maps them before the program's first instruction,
when the DLL search still starts beside the program, in a person's Downloads folder. Every other
system DLL must be delay-loaded (cmake/delay_imports.cmake, docs/platform.md "DLL loading").

usage: import_table_test.py OBJDUMP PROGRAM...
"""
import re
import subprocess
import sys

# The KnownDLLs of every Windows from 7 to 11 (the list changed between versions; these are on
# all of them), and ntdll, which the system maps into every process before anything else.
KNOWN_DLLS = {
    "advapi32", "clbcatq", "comdlg32", "gdi32", "imagehlp", "imm32", "kernel32", "msctf",
    "msvcrt", "normaliz", "nsi", "ole32", "oleaut32", "psapi", "rpcrt4", "sechost", "setupapi",
    "shell32", "shlwapi", "user32", "wldap32", "ws2_32", "ntdll",
}


def imported_dlls(objdump, program):
    out = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    return [m.group(1) for m in re.finditer(r"^\s*DLL Name: (\S+)", out.stdout, re.MULTILINE)]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    objdump, programs = argv[1], argv[2:]
    failures = 0
    for program in programs:
        names = imported_dlls(objdump, program)
        outside = [n for n in names if n.lower().removesuffix(".dll") not in KNOWN_DLLS]
        if not names:
            print(f"FAILED {program}: no import table read")
            failures += 1
        elif outside:
            print(f"FAILED {program} imports DLLs outside the KnownDLLs list: {outside} "
                  f"(delay-load them: cmake/delay_imports.cmake)")
            failures += 1
        else:
            print(f"ok {program}: {', '.join(names)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
