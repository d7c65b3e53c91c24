"""Which system DLLs a Windows program loads, and from where: the system's KnownDLLs list, the
import tables of a program and of Wine's own DLLs, and Wine's loader trace. Shared by the test of
the programs' import tables and the window test's run with planted DLLs."""
import glob
import os
import re
import struct
import subprocess

# The KnownDLLs of every Windows from 7 to 11 (the list changed between versions; these are on
# all of them), and ntdll, which the system maps into every process before anything else.
# Windows maps them from the system folder only, never from beside a program.
KNOWN_DLLS = {
    "advapi32", "clbcatq", "comdlg32", "gdi32", "imagehlp", "imm32", "kernel32", "msctf",
    "msvcrt", "normaliz", "nsi", "ole32", "oleaut32", "psapi", "rpcrt4", "sechost", "setupapi",
    "shell32", "shlwapi", "user32", "wldap32", "ws2_32", "ntdll",
}


def is_known_dll(name):
    """True for a DLL name ("USER32.dll", "user32") on the KnownDLLs list."""
    return name.lower().removesuffix(".dll") in KNOWN_DLLS


def imported_dlls(objdump, program):
    """The DLL names of `program`'s import table, as the file spells them."""
    out = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    return re.findall(r"^\s*DLL Name: (\S+)", out.stdout, re.MULTILINE)


def wine_dll_folder(objdump, program):
    """The folder of Wine's own DLLs of `program`'s width (a prefix's system folder holds
    placeholders without import tables), or "" when there is none."""
    out = subprocess.run([objdump, "-f", program], capture_output=True, text=True).stdout
    width = "x86_64-windows" if "pei-x86-64" in out else "i386-windows"
    found = glob.glob(f"/usr/lib/*/wine/{width}/kernel32.dll") + glob.glob(
        f"/usr/lib/wine/{width}/kernel32.dll")
    return os.path.dirname(found[0]) if found else ""


def import_closure(objdump, program, wine_dlls):
    """The DLLs the loader maps for `program`'s import table and theirs in turn (Wine's DLLs from
    the folder `wine_dlls`), in lower case: what Windows maps from its KnownDLLs section before
    the program's first instruction."""
    seen, todo = set(), [program]
    while todo:
        for name in imported_dlls(objdump, todo.pop()):
            name = name.lower()
            if name not in seen:
                seen.add(name)
                path = os.path.join(wine_dlls, name)
                if os.path.exists(path):
                    todo.append(path)
    return seen


def delayed_imports(dll):
    """The DLL names, in lower case, of a PE file's delay-load descriptors: a descriptor begins
    with its attributes (1: addresses are relative) and the address of the DLL's name. Wine's
    DLLs carry them without naming them in the header's directory, so they are found by name."""
    with open(dll, "rb") as f:
        data = f.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, header + 6)[0]
    table = header + 24 + struct.unpack_from("<H", data, header + 20)[0]
    sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8)[1:] for i in range(count)]

    def address(offset):
        for virtual, size, raw in sections:
            if raw <= offset < raw + size:
                return virtual + offset - raw
        return None

    names = set()
    for m in re.finditer(rb"[A-Za-z0-9_.-]+\.dll\0", data):
        at = address(m.start())
        if at is not None and struct.pack("<II", 1, at) in data:
            names.add(m.group()[:-1].decode().lower())
    return names


def wines_delayed_imports(objdump, names, wine_dlls):
    """The DLLs that Wine's own DLLs among `names` load through their delayed imports, and what
    those import in turn. Wine 8 looks for these beside the program even after the program has
    restricted the DLL search to the system folder (Windows resolves them as the restriction
    says)."""
    delayed = set()
    for name in names:
        path = os.path.join(wine_dlls, name)
        if os.path.exists(path):
            delayed |= delayed_imports(path)
    found = set(delayed)
    for name in delayed:
        path = os.path.join(wine_dlls, name)
        if os.path.exists(path):
            found |= import_closure(objdump, path, wine_dlls)
    return found


def loaded_system_dlls(log_path):
    """The system DLLs that Wine's loader trace (WINEDEBUG=+loaddll) in a log names, lower case."""
    names = set()
    with open(log_path, encoding="utf-8", errors="replace") as f:
        for m in re.finditer(r'trace:loaddll:\w+ Loaded L"([^"]+)"', f.read()):
            path = m.group(1).replace("\\\\", "\\").lower()
            if re.match(r"c:\\windows\\(system32|syswow64)\\[^\\]+\.dll$", path):
                names.add(path.rsplit("\\", 1)[1])
    return names
