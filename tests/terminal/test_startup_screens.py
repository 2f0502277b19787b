"""lxread's start-up screens on a real terminal: box characters, colours, cursor, the answers
typed as an xterm sends them, and the terminal as it was once the program has ended."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

TITLE = ["╔═══════════════╗", "║ Lexitrail 5.6 ║", "╚═══════════════╝"]
NO_FILES = "No Lexitrail files found. Program Aborting."


class StartupScreens(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], self.dir)
        self.term.wait_idle()
        self.assertFalse(self.term.exited(), "lxread did not start")

    def tearDown(self):
        self.term.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_title_box_in_box_drawing_characters_and_link_colours(self):
        t = self.term
        for row, line in enumerate(TITLE, start=1):
            self.assertEqual(t.text(row, 32, 17), line)
            self.assertEqual(t.text(row, 31, 1), " ")
            self.assertEqual(t.colors(row, 32), (11, 0, False, False))
        self.assertIn("Do you have a color monitor (Y/N)? ", t.text(25, 1, 80))
        self.assertEqual(t.colors(25, 30), (14, 0, False, False))
        self.assertEqual(t.cursor(), (25, 59, True))

    def test_sample_lines_in_their_colours_then_the_end_restores_the_terminal(self):
        t = self.term
        t.send("y")
        self.assertEqual(t.text(5, 27, 28), "Normal text looks like this.")
        self.assertEqual(t.colors(5, 27), (15, 0, False, False))
        self.assertEqual(t.text(7, 28, 26), "Link words look like this.")
        self.assertEqual(t.colors(7, 28), (11, 0, False, False))
        self.assertEqual(t.text(9, 32, 18), "Is this OK (Y/N)? ")
        self.assertEqual(t.cursor(), (9, 50, True))
        self.assertEqual(t.row(1), "")

        t.send("y")
        status = t.wait_exit()
        self.assertTrue(os.WIFEXITED(status), status)
        self.assertEqual(t.modes(), t.shell_modes)
        tail = t.output_after_restore().decode()
        self.assertIn(NO_FILES, tail)
        self.assertNotIn("\x1b[?1049h", tail)

    def test_monochrome_answer_shows_link_words_black_on_grey(self):
        t = self.term
        t.send("n")
        self.assertEqual(t.colors(5, 27), (15, 0, False, False))
        self.assertEqual(t.colors(7, 28), (0, 7, False, False))

    def test_chosen_colours_reach_the_terminal_in_pc_order(self):
        t = self.term
        t.send("y")
        t.send("n")  # not OK: choose the colours
        self.assertIn("Input the two numbers now: ", t.text(t.cursor()[0], 1, 80))
        start = len(t.output)
        t.send("4,4\r")  # a colour on itself: the terminal's bell, and the table again
        self.assertIn(b"\x07", t.output[start:])
        self.assertIn("Input the two numbers now: ", t.text(t.cursor()[0], 1, 80))
        t.send("4,1\r")  # red on blue: ANSI 1 on 4
        t.send("22,6\r")  # 22 is brown (6) blinking, on brown
        self.assertEqual(t.text(5, 27, 28), "Normal text looks like this.")
        self.assertEqual(t.colors(5, 27), (4, 1, False, False))
        self.assertEqual(t.colors(7, 28), (6, 6, True, False))

    def test_keys_typed_ahead_are_all_taken(self):
        t = self.term
        t.send("xyy", settle=False)  # "x" is ignored, the two answers follow at once
        status = t.wait_exit()
        self.assertTrue(os.WIFEXITED(status), status)
        self.assertIn(NO_FILES, t.output_after_restore().decode())


class OtherTerminals(unittest.TestCase):
    """Eight colours show the bright ones as bold; no colours show light backgrounds reversed.
    Direct colour shows the PC's own colours."""

    def test_sample_lines(self):
        cases = [
            # TERM, colour monitor answer, cell, (PC foreground, background, bold, reverse)
            ("xterm-256color", "y", (7, 28), (11, 0, False, False)),
            ("xterm", "y", (7, 28), (3, 0, True, False)),
            ("xterm", "y", (5, 27), (7, 0, True, False)),
            ("xterm", "n", (7, 28), (0, 7, False, False)),
            # Without colours the colour monitor question is not asked: the answer is N.
            ("vt100", "", (7, 28), (7, 0, False, True)),
            ("vt100", "", (5, 27), (7, 0, True, False)),
        ]
        for term_name, answer, (row, col), expected in cases:
            with self.subTest(term=term_name, answer=answer, cell=(row, col)):
                work = tempfile.mkdtemp(prefix="lexiterm-")
                self.addCleanup(shutil.rmtree, work, True)
                t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], work,
                                      {"TERM": term_name})
                self.addCleanup(t.kill)
                t.wait_idle()
                if answer:
                    t.send(answer)
                self.assertEqual(t.text(7, 28, 26), "Link words look like this.")
                fg, bg, _, reverse = t.colors(row, col)
                self.assertEqual((fg, bg, t.bold(row, col), reverse), expected)

    def test_a_locale_without_unicode_draws_the_box_in_ascii(self):
        work = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, work, True)
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], work,
                              {"LANG": "C", "LC_ALL": "C"})
        self.addCleanup(t.kill)
        t.wait_idle()
        self.assertEqual([t.text(r, 32, 17) for r in (1, 2, 3)],
                         ["+---------------+", "| Lexitrail 5.6 |", "+---------------+"])


if __name__ == "__main__":
    unittest.main()
