#!/usr/bin/env python3
# Checks the skin folder before it is packed: layouts parse, byte-order marks, every picture a layout
# names exists with its pixel size and format, the named controls the program looks up, and the
# line structure of the two document windows. Standard library only; exits 1 on any problem.
"""Usage: check_skin.py [SKIN_DIR]    (default: res/skin next to this script)"""

import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xef\xbb\xbf"
MAX_LAYOUT_BYTES = 4 * 1024 * 1024

LAYOUTS_WITH_BOM = {"install.xml", "configpage.xml", "installingpage.xml", "finishpage.xml"}
LAYOUTS = LAYOUTS_WITH_BOM | {
    "msgBox.xml",
    "pathmsgbox.xml",
    "eula.xml",
    "privacypolicy.xml",
    "default.xml",
}

# Every picture of the package: (width, height); PNGs are 8-bit RGBA, .jpg files are JPEG.
PICTURES = {
    "logo_line.png": (181, 24),
    "min2.png": (14, 14),
    "close2.png": (14, 14),
    "close_l.png": (9, 7),
    "line.png": (656, 2),
    "btn_installation_normal.png": (154, 66),
    "btn_installation_hovered.png": (154, 66),
    "btn_installation_pressed.png": (154, 66),
    "btn_installation_disable.png": (154, 66),
    "arrow_down.png": (8, 7),
    "arrow_down_hover.png": (8, 7),
    "arrow_down_pressed.png": (8, 7),
    "arrow_up.png": (8, 7),
    "arrow_up_hover.png": (8, 7),
    "arrow_up_pressed.png": (8, 7),
    "pathline.png": (495, 35),
    "modify.png": (108, 35),
    "bg0.jpg": (656, 325),
    "bg1.jpg": (656, 325),
    "bg2.jpg": (656, 325),
    "process_top.png": (490, 4),
    "hide.png": (104, 36),
    "hide_pressed.png": (104, 36),
    "hide_disable.png": (104, 36),
    "msgWarning.png": (51, 51),
    "warning.png": (49, 48),
    "sho.png": (67, 27),
    "ok.png": (67, 27),
    "ok_ho.png": (67, 27),
    "head.png": (600, 32),
    "scroll.png": (8, 50),
    "scroll1.png": (8, 33),
}
# Pictures that code names rather than a layout: the slides after the first ("bg%d.jpg").
NAMED_BY_CODE = {"bg1.jpg", "bg2.jpg"}

# Controls the program looks up by name, per layout file.
LOOKED_UP = {
    "install.xml": ["wizard_setup_tab", "logo_png", "btn_min", "btn_close"],
    "configpage.xml": [
        "btn_PrivacyPolicy",
        "btn_EULA",
        "btn_install",
        "btn_show_more",
        "btn_hide_more",
        "more_config_info",
        "edit_dir",
        "btn_select_dir",
    ],
    "installingpage.xml": ["progress_png", "slr_progress", "progress_tip", "btn_hide"],
    "finishpage.xml": ["btn_exec"],
    "msgBox.xml": ["btn_close", "btn_ok", "btn_cancel"],
    "pathmsgbox.xml": ["btn_close", "btn_ok"],
    "eula.xml": ["btn_close"],
    "privacypolicy.xml": ["btn_close"],
}

# (font, height, with text) runs of the document windows' labels, top to bottom.
DOCUMENTS = {
    "eula.xml": {"runs": [], "body": (546, 430)},
    "privacypolicy.xml": {"runs": [("6", "30", True), ("6", "20", False)], "body": (304, 235)},
}


class Checker:
    def __init__(self, skin):
        self.skin = skin
        self.problems = []
        self.named = set()

    def fail(self, message):
        self.problems.append(message)

    def read_skin_file(self, name):
        """The bytes of a file of the skin folder, or None after reporting why it is unreadable."""
        try:
            with open(os.path.join(self.skin, name), "rb") as f:
                return f.read()
        except OSError as e:
            self.fail(f"{name}: cannot be read ({e.strerror})")
            return None

    # --- pictures ---------------------------------------------------------------------------
    def picture_size(self, name):
        """(width, height) of a picture file, or None after reporting why it is unusable."""
        data = self.read_skin_file(name)
        if data is None:
            return None
        if name.endswith(".png"):
            return self.png_size(name, data)
        if name.endswith(".jpg"):
            return self.jpeg_size(name, data)
        self.fail(f"{name}: neither .png nor .jpg")
        return None

    def png_size(self, name, data):
        if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR" or len(data) < 33:
            self.fail(f"{name}: not a PNG file")
            return None
        width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
        if (depth, colour) != (8, 6):
            self.fail(f"{name}: PNG of depth {depth} and colour type {colour}; must be 8-bit RGBA")
        return width, height

    def jpeg_size(self, name, data):
        if data[:2] != b"\xff\xd8":
            self.fail(f"{name}: not a JPEG file")
            return None
        at = 2
        while at + 4 <= len(data):
            if data[at] != 0xFF:
                break
            marker = data[at + 1]
            if marker == 0xFF:  # fill byte
                at += 1
                continue
            length = struct.unpack(">H", data[at + 2 : at + 4])[0]
            # start-of-frame markers, except DHT (C4), JPG (C8) and DAC (CC)
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                if at + 9 > len(data):
                    break
                height, width = struct.unpack(">HH", data[at + 5 : at + 9])
                return width, height
            at += 2 + length
        self.fail(f"{name}: JPEG without a frame header")
        return None

    def check_pictures(self):
        sizes = {}
        for name, want in sorted(PICTURES.items()):
            got = self.picture_size(name)
            sizes[name] = got
            if got is not None and got != want:
                self.fail(f"{name}: {got[0]} x {got[1]} pixels, must be {want[0]} x {want[1]}")
        return sizes

    # --- image references -------------------------------------------------------------------
    def image_reference(self, where, text, sizes):
        text = text.strip()
        if not text:
            return
        if "=" in text:
            fields = dict(re.findall(r"(\w+)\s*=\s*'([^']*)'", text))
            name = fields.get("file")
            if name is None:
                self.fail(f"{where}: image description without file: {text}")
                return
        else:
            fields, name = {}, text
        self.named.add(name)
        if name not in PICTURES:
            known = {n.lower(): n for n in PICTURES}
            hint = f" (the entry is {known[name.lower()]})" if name.lower() in known else ""
            self.fail(f"{where}: names picture {name!r}, which the skin does not hold{hint}")
            return
        size = sizes.get(name)
        if size and "source" in fields:
            rect = [int(v) for v in fields["source"].split(",")]
            if len(rect) != 4 or not (0 <= rect[0] < rect[2] <= size[0] and 0 <= rect[1] < rect[3] <= size[1]):
                self.fail(f"{where}: source {fields['source']} lies outside {name} ({size[0]} x {size[1]})")

    # --- layouts ----------------------------------------------------------------------------
    def check_layout(self, name, sizes):
        data = self.read_skin_file(name)
        if data is None:
            return None
        if len(data) > MAX_LAYOUT_BYTES:
            self.fail(f"{name}: {len(data)} bytes, more than a layout file may have")
        has_bom = data.startswith(BOM)
        if has_bom != (name in LAYOUTS_WITH_BOM):
            self.fail(f"{name}: {'has' if has_bom else 'lacks'} a UTF-8 byte-order mark")
        try:
            root = ET.fromstring(data[3:] if has_bom else data)
        except ET.ParseError as e:
            self.fail(f"{name}: does not parse: {e}")
            return None
        for element in root.iter():
            where = f"{name}: <{element.tag} name={element.get('name', '')!r}>"
            for key, value in element.attrib.items():
                if key.endswith("image"):
                    self.image_reference(f"{where} {key}", value, sizes)
            if element.tag == "Default":
                for key, value in re.findall(r'(\w+)="([^"]*)"', element.get("value", "")):
                    if key.endswith("image"):
                        self.image_reference(f"{where} {key}", value, sizes)
            if element.tag == "Include":
                source = element.get("source", "")
                if source not in LAYOUTS:
                    self.fail(f"{where}: includes {source!r}, which is no layout of the skin")
        names = {e.get("name") for e in root.iter() if e.get("name")}
        for wanted in LOOKED_UP.get(name, []):
            if wanted not in names:
                self.fail(f"{name}: has no control named {wanted}")
        return root

    def check_document(self, name, root):
        shape = DOCUMENTS[name]
        lists = [e for e in root.iter("VerticalLayout") if e.get("vscrollbar") == "true"]
        if len(lists) != 1:
            self.fail(f"{name}: {len(lists)} scrolling lists, expected one")
            return
        labels = list(lists[0])
        if any(label.tag != "Label" for label in labels):
            self.fail(f"{name}: the document list holds controls other than labels")
            return
        for label in labels:
            if label.get("showhtml") != "true" or label.get("textcolor") != "#000000":
                self.fail(f"{name}: a document line lacks showhtml true or text colour #000000")
                break
        runs = shape["runs"]
        for i, (font, height, with_text) in enumerate(runs):
            if i >= len(labels):
                break
            label = labels[i]
            if (label.get("font"), label.get("height"), bool(label.get("text"))) != (font, height, with_text):
                self.fail(f"{name}: label {i + 1} must be font {font}, height {height}, "
                          f"{'with text' if with_text else 'blank'}")
        body = labels[len(runs):]
        total, with_text = shape["body"]
        texts = sum(1 for label in body if label.get("text"))
        if len(body) != total or texts != with_text:
            self.fail(f"{name}: {len(body)} lines ({texts} with text), must be {total} ({with_text} with text)")
        if any((label.get("font"), label.get("height")) != ("0", "16") for label in body):
            self.fail(f"{name}: every document line must be font 0 and height 16")

    def check_folder(self):
        expected = LAYOUTS | set(PICTURES)
        present = set(os.listdir(self.skin))
        for extra in sorted(present - expected):
            self.fail(f"{extra}: not an entry of the skin package")
        for missing in sorted(expected - present):
            self.fail(f"{missing}: missing")
        unused = set(PICTURES) - self.named - NAMED_BY_CODE
        for name in sorted(unused):
            self.fail(f"{name}: no layout names it")

    def check_generated(self):
        script = os.path.join(HERE, "docs", "make_documents.py")
        result = subprocess.run([sys.executable, script, "--check", self.skin], capture_output=True, text=True)
        if result.returncode != 0:
            self.fail(result.stderr.strip() or "make_documents.py --check failed")

    def run(self):
        sizes = self.check_pictures()
        roots = {name: self.check_layout(name, sizes) for name in sorted(LAYOUTS)}
        for name in DOCUMENTS:
            if roots.get(name) is not None:
                self.check_document(name, roots[name])
        self.check_folder()
        self.check_generated()
        return self.problems


def main(argv):
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    skin = argv[0] if argv else os.path.join(HERE, "skin")
    problems = Checker(skin).run()
    for problem in problems:
        print(f"check_skin: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"check_skin: {len(LAYOUTS)} layouts and {len(PICTURES)} pictures in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
