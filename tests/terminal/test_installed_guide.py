"""The installed sample opened by its installed path from another directory, as the README and
lxread(1) show it: the guide, its picture, and the same document in lxgen. The prefix is
~/.local-like, so a "." stands in a folder of the path."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402


class InstalledGuide(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="lexiterm-")
        cls.prefix = os.path.join(cls.top, "home", ".local")
        subprocess.run(["cmake", "--install", lexiterm.build_dir(), "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        cls.guide = os.path.join(cls.prefix, "share", "lexitrail", "examples", "GUIDE")
        cls.elsewhere = os.path.join(cls.top, "elsewhere")  # no document here
        os.mkdir(cls.elsewhere)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def start(self, program):
        t = lexiterm.Terminal([os.path.join(self.prefix, "bin", program), self.guide],
                              self.elsewhere, env={"LXPICTURES": "symbols"})
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        self.assertFalse(t.exited(), t.dump())
        return t

    def test_lxread_shows_the_guide_and_its_picture(self):
        t = self.start("lxread")
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail", t.dump())
        row = next(r for r in range(1, 25) if "A picture" in t.row(r))
        t.click(row, t.row(row).index("A picture") + 1)
        row = next(r for r in range(1, 25) if "PICTURE.PCX" in t.row(r))
        page = t.cells()
        t.click(row, t.row(row).index("PICTURE.PCX") + 1)
        # Symbols in a 4:3 area, 67 columns wide: no message.
        self.assertTrue(any(t.text(r, 60, 8).strip() for r in range(1, 26)), t.dump())
        self.assertEqual([t.text(r, 68, 13).strip() for r in range(1, 26)], [""] * 25, t.dump())
        t.send("x")
        self.assertEqual(t.cells(), page)

    def test_lxgen_opens_the_same_guide(self):
        t = self.start("lxgen")
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail", t.dump())
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)


if __name__ == "__main__":
    unittest.main()
