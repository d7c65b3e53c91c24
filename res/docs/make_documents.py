#!/usr/bin/env python3
# Generates the skin's two document windows (eula.xml, privacypolicy.xml) and default.xml from the
# plain text sources beside this script, one label per line, and refuses texts that break their shape.
"""Usage: make_documents.py [--check] [SKIN_DIR]

Writes eula.xml, privacypolicy.xml and default.xml into SKIN_DIR (default: ../skin next to this
script). With --check nothing is written: the script exits 1 when a file on disk differs from what
it would write, so a hand edit of a generated file, or a text edit without regenerating, is caught.

Each line of eula.txt and privacypolicy.txt becomes one label of the window, top to bottom; an
empty line is a blank label. The windows show one line per label without wrapping, so the sources
are kept broken into lines of at most MAX_LINE characters.
"""

import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_LINE = 115
# The labels show their text with the toolkit's inline markup switched on, so these would be read
# as markup instead of being shown.
MARKUP_CHARS = "<>{}"

# The vertical scroll bar look shared by every list of the process, as an attribute list.
# scroll.png holds the up button (rows 0-8), the thumb (rows 8-25) and the down button (rows 42-50);
# scroll1.png is the track.
_UP = "file='scroll.png' source='0,0,8,8'"
_DOWN = "file='scroll.png' source='0,42,8,50'"
_THUMB = "file='scroll.png' source='0,8,8,25' corner='5,5,5,5'"
_TRACK = "file='scroll1.png' source='0,0,8,33' corner='4,14,4,14'"
SCROLLBAR_ATTRIBUTES = [
    ("width", "8"),
    ("showbutton1", "true"),
    ("showbutton2", "true"),
    ("button1normalimage", _UP),
    ("button1hotimage", _UP),
    ("button1pushedimage", _UP),
    ("button2normalimage", _DOWN),
    ("button2hotimage", _DOWN),
    ("button2pushedimage", _DOWN),
    ("thumbnormalimage", _THUMB),
    ("thumbhotimage", _THUMB),
    ("thumbpushedimage", _THUMB),
    ("bknormalimage", _TRACK),
    ("bkhotimage", _TRACK),
    ("bkpushedimage", _TRACK),
]


class DocumentError(Exception):
    pass


def attr(value):
    """An XML attribute value, quoted with double quotes."""
    return '"' + escape(value, {'"': "&quot;"}) + '"'


def scrollbar_default(shared):
    value = " ".join(f'{name}="{v}"' for name, v in SCROLLBAR_ATTRIBUTES)
    tail = ' shared="true"' if shared else ""
    return f'<Default name="VScrollBar" value={attr(value)}{tail} />'


def read_lines(name):
    path = os.path.join(HERE, name)
    with open(path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        raise DocumentError(f"{name}: starts with a byte-order mark")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise DocumentError(f"{name}: not UTF-8 ({e})") from None
    if "\r" in text:
        raise DocumentError(f"{name}: has carriage returns; keep LF line ends")
    if text.endswith("\n"):
        text = text[:-1]
    lines = text.split("\n")
    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        if line != line.rstrip():
            raise DocumentError(f"{where}: trailing white space")
        if len(line) > MAX_LINE:
            raise DocumentError(f"{where}: {len(line)} characters, more than {MAX_LINE}")
        for ch in line:
            if ch in MARKUP_CHARS:
                raise DocumentError(f"{where}: {ch!r} would be read as markup")
            if ord(ch) < 0x20 or 0x7F <= ord(ch) < 0xA0:
                raise DocumentError(f"{where}: control character U+{ord(ch):04X}")
    return lines


def expect_counts(name, lines, total, blank):
    texts = sum(1 for line in lines if line)
    blanks = len(lines) - texts
    if len(lines) != total or blanks != blank:
        raise DocumentError(
            f"{name}: {len(lines)} lines ({texts} with text, {blanks} blank); "
            f"the window needs {total} ({total - blank} with text, {blank} blank)"
        )


def label(font, height, text):
    return (
        f'      <Label font="{font}" height="{height}" showhtml="true" textcolor="#000000" '
        f"text={attr(text)} />"
    )


def document_window(size, title, labels):
    head = [
        '<?xml version="1.0" encoding="utf-8"?>',
        f'<Window size="{size}">',
        "  " + scrollbar_default(shared=True),
        '  <VerticalLayout bkcolor="#FFFFFFFF" inset="1,1,1,1" bordersize="1" bordercolor="0xFFCACACA">',
        '    <HorizontalLayout height="32" bkimage="head.png">',
        f'      <Label name="lblTitle" textpadding="320,0,0,0" textcolor="0xFF000000" text={attr(title)} />',
        '      <HorizontalLayout width="67">',
        "        <Container />",
        '        <Button name="btn_close" width="14" height="14" padding="8,8,8,0" '
        'normalimage="close2.png" hotimage="close2.png" pushedimage="close2.png" />',
        "      </HorizontalLayout>",
        "    </HorizontalLayout>",
        '    <VerticalLayout padding="10,10,10,10" vscrollbar="true" sepheight="4">',
    ]
    tail = ["    </VerticalLayout>", "  </VerticalLayout>", "</Window>", ""]
    return "\n".join(head + labels + tail)


def eula():
    lines = read_lines("eula.txt")
    expect_counts("eula.txt", lines, total=546, blank=116)
    return document_window("770,555", "Contratto di licenza", [label(0, 16, t) for t in lines])


def privacy_policy():
    lines = read_lines("privacypolicy.txt")
    if len(lines) < 2 or not lines[0] or lines[1]:
        raise DocumentError("privacypolicy.txt: needs a heading line and then one blank line")
    expect_counts("privacypolicy.txt (after the heading)", lines[2:], total=304, blank=69)
    labels = [label(6, 30, lines[0]), label(6, 20, "")] + [label(0, 16, t) for t in lines[2:]]
    return document_window("750,555", "politica sulla riservatezz", labels)


def default_layout():
    return "\n".join(
        [
            '<?xml version="1.0" encoding="utf-8"?>',
            "<ScrollbarConfig>",
            "  " + scrollbar_default(shared=False),
            "</ScrollbarConfig>",
            "",
        ]
    )


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print(__doc__, file=sys.stderr)
        return 2
    skin = args[0] if args else os.path.join(HERE, os.pardir, "skin")
    try:
        outputs = {
            "eula.xml": eula(),
            "privacypolicy.xml": privacy_policy(),
            "default.xml": default_layout(),
        }
    except (DocumentError, OSError) as e:
        print(f"make_documents: {e}", file=sys.stderr)
        return 1
    stale = []
    for name, text in outputs.items():
        path = os.path.join(skin, name)
        data = text.encode("utf-8")
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    if stale:
        print(f"make_documents: out of date: {', '.join(stale)}; run {sys.argv[0]}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
