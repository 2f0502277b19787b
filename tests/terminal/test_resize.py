"""A resize redraws the current screen; a terminal smaller than 80 x 25 shows one clear line
until it is large enough again."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

TOO_SMALL = "Lexitrail needs a terminal of 80 x 25; this one is %d x %d. Please enlarge it."


class Resize(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], self.dir)
        self.addCleanup(self.term.kill)
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.term.wait_idle()
        self.assertFalse(self.term.exited(), "lxread did not start")

    def screen_rows(self):
        return [self.term.row(r) for r in range(1, 26)]

    def test_a_larger_terminal_gets_the_same_screen_at_its_top_left(self):
        t = self.term
        t.send("y")
        before = self.screen_rows()
        t.resize(40, 120)
        self.assertEqual(self.screen_rows(), before)
        self.assertEqual([t.row(r) for r in range(26, 41)], [""] * 15)
        self.assertEqual(t.colors(7, 28), (11, 0, False, False))
        self.assertEqual(t.cursor(), (9, 50, True))

    def test_too_small_shows_one_line_and_ignores_keys_until_enlarged(self):
        t = self.term
        t.resize(20, 79)
        self.assertEqual(t.row(1), (TOO_SMALL % (79, 20))[:79])
        self.assertEqual([t.row(r) for r in range(2, 21)], [""] * 19)
        t.send("y")  # not seen: the question cannot be read
        t.resize(25, 80)
        self.assertEqual(t.text(1, 32, 17), "╔═══════════════╗")
        self.assertIn("Do you have a color monitor (Y/N)?", t.row(25))
        t.send("y")
        self.assertEqual(t.text(5, 27, 28), "Normal text looks like this.")

    def test_too_few_rows(self):
        t = self.term
        t.resize(24, 100)
        self.assertEqual(t.row(1), TOO_SMALL % (100, 24))
        t.resize(25, 100)
        self.assertEqual(t.text(2, 32, 17), "║ Lexitrail 5.6 ║")


if __name__ == "__main__":
    unittest.main()
