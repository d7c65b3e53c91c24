#!/usr/bin/env python3
"""The import tables of the programs we ship name only DLLs that Windows always maps from the
system folder (its KnownDLLs list): the loader maps them before the program's first instruction,
when the DLL search still starts beside the program, in a person's Downloads folder. Every other
system DLL must be delay-loaded (cmake/delay_imports.cmake, docs/platform.md "DLL loading").

usage: import_table_test.py OBJDUMP PROGRAM...
"""
import sys

from system_dlls import imported_dlls, is_known_dll


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    objdump, programs = argv[1], argv[2:]
    failures = 0
    for program in programs:
        names = imported_dlls(objdump, program)
        outside = [n for n in names if not is_known_dll(n)]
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
