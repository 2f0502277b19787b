"""lxread and lxgen on a UTF-8 document in a real terminal: accented, wide and combining
characters in their cells, a link word after wide characters in its colours, followed by a click
and marked with the cursor keys, and a search typed in UTF-8."""

import os
import shutil
import sys
import tempfile
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

# Columns: "Un café" 1-7, blank, two wide characters 9-12, blank, "link" 14-17.
LINES = ["Un café 日本 link here", "déjà vu e\u0301te\u0301", "Target line", "last 本"]


class Utf8Document(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        with open(os.path.join(self.dir, "DOC.TXT"), "wb") as text:
            text.write("".join(line + "\r\n" for line in LINES).encode("utf-8"))
        with open(os.path.join(self.dir, "DOC.LXF"), "wb") as control:
            control.write(b"DOC.TXT\r\n4\r\n1\r\n1\r\n14\r\n17\r\n2\r\n")
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread"), "doc"],
                                      self.dir)
        self.term.wait_idle()
        self.term.send("y")
        self.term.send("y")

    def tearDown(self):
        self.term.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_characters_in_their_cells_and_the_link_in_its_colours(self):
        t = self.term
        self.assertEqual(t.row(1), "Un café 日本 link here")
        self.assertEqual(t.text(1, 5, 3), "afé")  # one cell a character
        self.assertEqual(t.text(1, 9, 4), "日本")  # a wide character and its empty right half
        self.assertEqual(t.text(1, 14, 4), "link")
        self.assertEqual(t.colors(1, 14), (11, 0, False, False))
        self.assertEqual(t.colors(1, 17), (11, 0, False, False))
        self.assertEqual(t.colors(1, 13), (15, 0, False, False))
        self.assertEqual(t.colors(1, 18), (15, 0, False, False))
        # The terminal joins each combining mark to the letter before it.
        self.assertEqual(t.row(2), unicodedata.normalize("NFC", LINES[1]))
        self.assertEqual(t.text(2, 9, 3), "été")
        self.assertEqual(t.text(25, 2, 4), "PgUp")

    def test_click_on_the_link_after_wide_characters(self):
        t = self.term
        t.click(1, 16)
        self.assertEqual(t.row(1), "Target line")
        t.send("b")
        self.assertEqual(t.row(1), "Un café 日本 link here")

    def test_search_typed_in_utf8(self):
        t = self.term
        t.send("s")
        t.send("ÉTÉ\r")  # finds the decomposed "été" on line 2, case-blind
        self.assertEqual(t.row(1), unicodedata.normalize("NFC", LINES[1]))
        self.assertEqual(t.cursor()[:2], (1, 9))
        t.send("s")
        t.send("本\r")  # a character the PC keyboard never had
        self.assertEqual(t.row(1), "last 本")
        self.assertEqual(t.cursor()[:2], (1, 6))


RIGHT, DOWN = "\x1bOC", "\x1bOB"  # as an xterm sends them in keypad mode


class Utf8Generator(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        with open(os.path.join(self.dir, "DOC.TXT"), "wb") as text:
            text.write("".join(line + "\r\n" for line in LINES).encode("utf-8"))
        with open(os.path.join(self.dir, "DOC.LXF"), "wb") as control:
            control.write(b"DOC.TXT\r\n4\r\n0\r\n")
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxgen"), "doc"],
                                      self.dir)
        self.term.wait_idle()
        self.term.send("y")
        self.term.send("y")

    def tearDown(self):
        self.term.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_marking_a_word_after_wide_characters(self):
        t = self.term
        self.assertEqual(t.row(1), "Un café 日本 link here")
        for _ in range(13):
            t.send(RIGHT)
        t.send("m")
        for _ in range(3):
            t.send(RIGHT)
        self.assertEqual(t.colors(1, 14), (11, 0, False, False))
        self.assertEqual(t.colors(1, 17), (11, 0, False, False))
        self.assertEqual(t.colors(1, 13), (15, 0, False, False))
        t.send("\r")
        t.send(DOWN)
        t.send(DOWN)
        t.send("m")
        self.assertEqual(t.row(1), "Un café 日本 link here")
        self.assertEqual(t.colors(1, 14), (11, 0, False, False))
        t.send("d")
        t.send("n")
        t.send("q")
        t.wait_exit()
        with open(os.path.join(self.dir, "DOC.LXF"), "rb") as control:
            self.assertEqual(control.read(), b"DOC.TXT\r\n4\r\n1\r\n1\r\n14\r\n17\r\n2\r\n")


if __name__ == "__main__":
    unittest.main()
