"""Typed lines in a real terminal: a search text longer than the bottom row scrolls sideways with a
sign where text is hidden (U+00AB in a UTF-8 terminal, "<" where the locale has no such
character), is searched whole, survives a resize while typed, and comes back as the next
question's default, shown whole and, in a UTF-8 document, with every letter upper-cased."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

WANTED = "Sebastian Dröge <slomo@debian.org>  Sat, 19 Sep 2015 21:32"
PROMPT = "Word or phrase to search for? "


def document_lines():
    lines = ["Line %d" % n for n in range(1, 41)]
    lines[9] = "From: Sebastian Dröge <slomo@debian.net>"  # what the start of the text finds
    lines[29] = WANTED
    return lines


class InputFields(unittest.TestCase):
    def start(self, program, env=None, rows=25, cols=80):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "DOC.TXT"), "wb") as text:
            text.write("".join(line + "\r\n" for line in document_lines()).encode("utf-8"))
        with open(os.path.join(self.dir, "DOC.LXF"), "wb") as control:
            control.write(b"DOC.TXT\r\n40\r\n0\r\n")
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), program), "doc"], self.dir,
                              env, rows=rows, cols=cols)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        return t

    def test_a_long_search_text_scrolls_and_is_searched_whole(self):
        for program in ("lxgen", "lxread"):
            with self.subTest(program=program):
                t = self.start(program)
                t.send("s")
                t.send(WANTED)
                # 50 cells from column 31: the sign, the last 48 characters, the cursor.
                self.assertEqual(t.row(25), PROMPT + "\u00ab" + WANTED[-48:], t.dump())
                self.assertEqual(t.cursor()[:2], (25, 80))
                t.send("\x1b[H")  # Home: the start is back, the end hidden
                self.assertEqual(t.row(25), PROMPT + WANTED[:49] + "\u00bb", t.dump())
                self.assertEqual(t.cursor()[:2], (25, 31))
                t.send("\r")
                self.assertEqual(t.row(1), WANTED, t.dump())  # not line 10

                # The next question offers it whole, upper-cased as the search compares it.
                t.send("s")
                question = t.row(24) + t.row(25)
                self.assertEqual(question, "Word or phrase to search for (default="
                                 + WANTED.upper() + ")?", t.dump())
                self.assertIn("DRÖGE", question)

    def test_a_resize_while_the_line_is_typed_keeps_it(self):
        t = self.start("lxgen")
        t.send("s")
        t.send("xx" + WANTED)
        t.resize(30, 80)
        self.assertEqual(t.row(30), PROMPT + "\u00ab" + WANTED[-48:], t.dump())
        t.send("\x7f")  # Backspace shows one more character on the left
        self.assertEqual(t.row(30), PROMPT + "\u00ab" + WANTED[:-1][-48:], t.dump())
        t.send("2\x1b[H\x1b[3~\x1b[3~\r")  # Delete the two x at the start
        self.assertEqual(t.row(1), WANTED, t.dump())

    def test_the_signs_where_the_locale_has_no_guillemets(self):
        t = self.start("lxread", env={"LANG": "C", "LC_ALL": "C"})
        t.send("s")
        t.send("z" * 100 + "\x1b[H" + "\x1b[C" * 60)  # Home, then Right to the 61st
        self.assertEqual(t.row(25), PROMPT + "<" + "z" * 48 + ">", t.dump())
        self.assertEqual(t.cursor()[:2], (25, 79))

    def test_a_wider_terminal_keeps_the_field_on_the_page_width(self):
        t = self.start("lxread", rows=40, cols=120)
        t.send("s")
        t.send(WANTED)
        self.assertEqual(t.row(40), PROMPT + "\u00ab" + WANTED[-48:], t.dump())
        t.send("\r")
        self.assertEqual(t.row(1), WANTED, t.dump())


if __name__ == "__main__":
    unittest.main()
