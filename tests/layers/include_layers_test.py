#!/usr/bin/env python3
# Checks every source file's includes against the layer table of docs/architecture.md: an include of
# ours must reach only folders that the including file's row allows, and operating-system or GTK
# headers stand only where the row's last column allows them.
#   include_layers_test.py [REPOSITORY_ROOT]   (default: the checkout this file is in)
import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), '..', '..'))
SOURCE_ENDINGS = ('.h', '.cpp', '.cpp.in')
SKIPPED_FOLDERS = {'.git', 'build', 'build-rel', 'build-fuzz'}

# Headers that are neither the operating system's nor GTK's: the C library, and the libraries we
# build with (curl, libzip, pugixml, cairo, pango, fontconfig, gdk-pixbuf, zlib, OpenSSL,
# nlohmann-json, GoogleTest). Every other .h in angle brackets is the operating system's.
C_HEADERS = {'assert.h', 'ctype.h', 'errno.h', 'float.h', 'inttypes.h', 'limits.h', 'locale.h',
             'math.h', 'setjmp.h', 'signal.h', 'stdarg.h', 'stdbool.h', 'stddef.h', 'stdint.h',
             'stdio.h', 'stdlib.h', 'string.h', 'time.h', 'wchar.h', 'wctype.h'}
LIBRARY_PREFIXES = ('curl/', 'zip.h', 'zipconf.h', 'pugixml', 'cairo', 'pango/', 'fontconfig/',
                    'gdk-pixbuf/', 'ft2build.h', 'zlib.h', 'openssl/', 'nlohmann/', 'gtest/',
                    'gmock/')
GTK_PREFIXES = ('gtk/', 'gdk/', 'glib.h', 'glib/', 'glib-object.h', 'gio/')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
BACKTICKED = re.compile(r'`([^`]+)`')


def read_table(root):
    """The layer table: {folder: (the folders and files it names, the system headers it may
    include)}; the folders of a row name each other."""
    with open(os.path.join(root, 'docs', 'architecture.md'), encoding='utf-8') as f:
        text = f.read()
    section = text.split('## Layers', 1)[1].split('\n## ', 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) != 4 or not cells[0].startswith('`'):
            continue
        folders = BACKTICKED.findall(cells[0])
        names = [n for n in BACKTICKED.findall(cells[2]) if n.endswith('/') or n.endswith('.h')]
        kinds = set()
        for kind in BACKTICKED.findall(cells[3]):
            kinds.add(kind + (' in sources' if 'in sources' in cells[3] else ''))
        rows.append((folders, names, kinds))
    table = {}
    for folders, names, kinds in rows:
        for folder in folders:
            table[folder] = (set(folders) | set(names), kinds)
    return table


def allowed_names(table, folder):
    """Every folder or file that `folder` may include: its row, and what the names it gives may
    include, all the way down."""
    seen, todo = set(), [folder]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        if name in table:
            todo.extend(table[name][0])
    return seen


def generated_headers(root):
    """Headers made by the build (tessaron_add_resources ... HEADER name): {name: folder}."""
    made = {}
    for folder, _, files in walk(root):
        if 'CMakeLists.txt' in files:
            with open(os.path.join(root, folder, 'CMakeLists.txt'), encoding='utf-8') as f:
                text = f.read()
            for name in re.findall(r'\bHEADER\s+(\S+\.h)\b', text):
                made[name] = folder + '/'
    return made


def walk(root):
    for path, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS and
                            not f.startswith('.'))
        yield os.path.relpath(path, root).replace(os.sep, '/'), folders, files


def header_kind(name):
    """'OS', 'GTK' or None for a header named in angle brackets."""
    if not name.endswith('.h'):
        return None  # the C++ library
    if name in C_HEADERS or name.startswith(LIBRARY_PREFIXES):
        return None
    return 'GTK' if name.startswith(GTK_PREFIXES) else 'OS'


def violations(root):
    table = read_table(root)
    made = generated_headers(root)
    found = []
    for folder, _, files in walk(root):
        sources = [f for f in sorted(files) if f.endswith(SOURCE_ENDINGS)]
        if not sources or folder == '.':
            continue
        row = folder + '/'
        if row not in table:
            found.append(f'{row}: has sources but no row in the layer table')
            continue
        allowed = allowed_names(table, row)
        kinds = table[row][1]
        for name in sources:
            path = f'{folder}/{name}'
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                text = f.read()
            for bracket, included in INCLUDE.findall(text):
                if bracket == '<':
                    kind = header_kind(included)
                    in_header = name.endswith('.h')
                    in_sources_only = kind is not None and kind + ' in sources' in kinds
                    if kind and kind not in kinds and (in_header or not in_sources_only):
                        found.append(f'{path}: includes <{included}>, an {kind} header, '
                                     f'which {row} may not include' +
                                     (' in a header' if in_sources_only else ''))
                    continue
                if '/' in included:
                    target = included
                elif os.path.exists(os.path.join(root, folder, included)):
                    continue  # beside the including file
                elif included in made:
                    target = made[included] + included
                else:
                    found.append(f'{path}: includes "{included}", which is nowhere')
                    continue
                target_folder = target.rsplit('/', 1)[0] + '/'
                if target_folder == row or target in allowed or target_folder in allowed:
                    continue
                found.append(f'{path}: includes "{included}", which {row} may not include')
    return found


class IncludeLayers(unittest.TestCase):
    def test_every_include_follows_the_layer_table(self):
        found = violations(ROOT)
        self.assertEqual(found, [], '\n' + '\n'.join(found))

    def test_a_wrong_include_is_found(self):
        # A small tree with the real table: each planted include must be reported.
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, 'docs'))
            shutil.copy(os.path.join(ROOT, 'docs', 'architecture.md'), os.path.join(tree, 'docs'))
            planted = {
                'net/upward.cpp': '#include "ui/main_frame.h"\n',        # up a layer
                'ui/backend.cpp': '#include "toolkit/backend/gtk/gtk_window.h"\n',
                'platform/seam.h': '#include "platform/posix/unique_fd.h"\n',  # below the seam
                'util/system.h': '#include <unistd.h>\n',              # OS header above the seam
                'ui/dialogs/gtk.cpp': '#include <gtk/gtk.h>\n',
                'tests/net/fixture.h': '#include <sys/types.h>\n',     # OS only in test sources
                'newfolder/thing.cpp': '#include "util/pause.h"\n',    # a folder without a row
                # allowed, then an OS header: only the second is reported
                'install/mixed.cpp': '#include "net/http_client.h"\n#include <unistd.h>\n',
            }
            for path, text in planted.items():
                os.makedirs(os.path.join(tree, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(tree, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            found = violations(tree)
            for path in planted:  # one finding each: the file, or its folder without a row
                mine = [v for v in found
                        if v.startswith(path + ':') or v.startswith(os.path.dirname(path) + '/:')]
                self.assertEqual(len(mine), 1, f'{path}: {found}')
            self.assertEqual(len(found), len(planted), '\n'.join(found))


if __name__ == '__main__':
    unittest.main(verbosity=2)
