#!/usr/bin/env python3
"""The skin packer: every file becomes a deflated entry in the archive root, without encryption
and without an archive comment; equal names in different folders are refused; the output is the
same on every run. Also checks the packed skin package of the build against those rules.

usage: pack_skin_test.py PACK_SKIN_PY PACKED_SKIN_ZIP
"""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

PACKER = None
SKIN_ZIP = None


def pack(output, *folders):
    return subprocess.run([sys.executable, PACKER, output, *folders], capture_output=True,
                          text=True)


def check_archive(test, path):
    with zipfile.ZipFile(path) as z:
        test.assertEqual(z.comment, b"")
        for info in z.infolist():
            test.assertNotIn("/", info.filename)
            test.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, info.filename)
            test.assertEqual(info.flag_bits & 0x1, 0, info.filename)  # not encrypted
        test.assertIsNone(z.testzip())
        return sorted(z.namelist())


class PackSkin(unittest.TestCase):
    def test_flat_deflated_and_reproducible(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "skin")
            os.makedirs(os.path.join(src, "pages"))
            for name, data in (("install.xml", b"<Window/>"), ("pages/page.xml", b"<Windows/>"),
                               ("empty.png", b""), (".hidden", b"x")):
                with open(os.path.join(src, name), "wb") as f:
                    f.write(data)
            out1, out2 = os.path.join(tmp, "a.zip"), os.path.join(tmp, "b.zip")
            self.assertEqual(pack(out1, src).returncode, 0)
            self.assertEqual(check_archive(self, out1), ["empty.png", "install.xml", "page.xml"])
            self.assertEqual(pack(out2, src).returncode, 0)
            with open(out1, "rb") as f1, open(out2, "rb") as f2:
                self.assertEqual(f1.read(), f2.read())

    def test_same_name_twice_is_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            for folder in ("a", "b"):
                os.makedirs(os.path.join(tmp, folder))
                with open(os.path.join(tmp, folder, "Same.png" if folder == "a" else "same.PNG"),
                          "wb") as f:
                    f.write(b"x")
            result = pack(os.path.join(tmp, "out.zip"), os.path.join(tmp, "a"),
                          os.path.join(tmp, "b"))
            self.assertEqual(result.returncode, 1)
            self.assertIn("same entry name", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "out.zip")))

    def test_the_packed_skin_follows_the_rules(self):
        names = check_archive(self, SKIN_ZIP)
        self.assertIn("install.xml", names)


if __name__ == "__main__":
    PACKER, SKIN_ZIP = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
