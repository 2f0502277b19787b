"""lxread on the sample guide in a real terminal: link colours, following links by key and by
click and going back, printing to the file LXPRINTER names, and the terminal after Quit."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

DOWN, RIGHT, PGDN = "\x1bOB", "\x1bOC", "\x1b[6~"  # as an xterm sends them in keypad mode


class ReaderGuide(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        examples = os.path.join(lexiterm.source_dir(), "examples")
        for name in ("GUIDE.LXF", "GUIDE.TXT", "PICTURE.PCX"):
            shutil.copy(os.path.join(examples, name), self.dir)
        self.printout = os.path.join(self.dir, "printout.prn")
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread"), "guide"],
                                      self.dir, env={"LXPRINTER": self.printout})
        self.term.wait_idle()
        self.term.send("y")
        self.term.send("y")

    def tearDown(self):
        self.term.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_first_page_with_link_words_in_their_colours(self):
        t = self.term
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail")
        self.assertEqual(t.text(11, 5, 13), "Moving around")
        self.assertEqual(t.colors(11, 5), (11, 0, False, False))
        self.assertEqual(t.colors(11, 18), (15, 0, False, False))
        self.assertEqual(t.text(25, 2, 4), "PgUp")
        self.assertEqual(t.colors(25, 41), (7, 0, False, False))  # nothing to go back to
        self.assertEqual(t.cursor(), (1, 1, True))

    def test_jump_by_key_and_by_click_then_back(self):
        t = self.term
        for _ in range(10):
            t.send(DOWN)
        for _ in range(4):
            t.send(RIGHT)
        t.send("j")
        self.assertEqual(t.row(1), "Moving around")
        self.assertEqual(t.cursor(), (1, 1, True))
        self.assertEqual(t.colors(25, 41), (14, 0, False, False))
        t.send("b")
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail")
        t.click(13, 6)  # "Searching"
        self.assertEqual(t.row(1), "Searching")
        t.click(10, 40, button=2)  # the right button goes back
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail")

    def test_printout_goes_to_the_lxprinter_file(self):
        t = self.term
        t.send("p")
        self.assertIn("Press space bar when ready, <Esc> to abort.", t.row(2))
        t.send(" ")
        self.assertEqual(t.row(1).strip(), "A short tour of Lexitrail")
        with open(self.printout, "rb") as printed:
            data = printed.read()
        first = b" " * 21 + b"A short tour of Lexitrail"
        self.assertTrue(data.startswith(b"\r\n\r\n" + first.ljust(79) + b"\r\n"), data[:120])
        self.assertIn(b"\r\n" + b" " * 36 + b"Page 1 \r\n\x0c\r\n\r\n", data)

    def test_quit_gives_the_terminal_back(self):
        t = self.term
        t.send(PGDN)
        t.send("q")
        status = t.wait_exit()
        self.assertTrue(os.WIFEXITED(status), status)
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertEqual(t.modes(), t.shell_modes)


if __name__ == "__main__":
    unittest.main()
