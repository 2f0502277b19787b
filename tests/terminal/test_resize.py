"""A resize redraws the current screen; a terminal smaller than 80 x 25 shows a message in whole
words until it is large enough again, or until Q ends the program."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

TOO_SMALL = ("Lexitrail needs a terminal of 80 x 25; this one is %d x %d. "
             "Please enlarge it, or press Q to quit.")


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
        self.assertEqual(t.row(1) + " " + t.row(2), TOO_SMALL % (79, 20))
        self.assertEqual(t.row(1)[-9:], "large it,")  # broken at a blank
        self.assertEqual([t.row(r) for r in range(3, 21)], [""] * 18)
        t.send("y")  # not seen: the question cannot be read
        t.resize(25, 80)
        self.assertEqual(t.text(1, 32, 17), "╔═══════════════╗")
        self.assertIn("Do you have a color monitor (Y/N)?", t.row(25))
        t.send("y")
        self.assertEqual(t.text(5, 27, 28), "Normal text looks like this.")

    def test_a_narrow_terminal_gets_a_shorter_message_in_whole_words(self):
        t = self.term
        t.resize(1, 40)
        self.assertEqual(t.row(1), "Enlarge to 80 x 25 or press Q")
        t.resize(3, 12)
        self.assertEqual([t.row(r) for r in (1, 2, 3)], ["Enlarge to", "80 x 25 or", "press Q"])

    def test_q_esc_or_ctrl_c_at_the_message_ends_the_reader(self):
        for key in ("q", "\x1b", "\x03"):
            with self.subTest(key=repr(key)):
                t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], self.dir)
                self.addCleanup(t.kill)
                t.wait_idle()
                t.resize(20, 60)
                t.send(key)
                status = t.wait_exit()
                self.assertTrue(os.WIFEXITED(status), status)
                self.assertEqual(os.WEXITSTATUS(status), 0)
                self.assertEqual(t.modes(), t.shell_modes)

    def test_too_few_rows(self):
        t = self.term
        t.resize(24, 100)
        self.assertEqual(t.row(1), TOO_SMALL % (100, 24))
        t.resize(25, 100)
        self.assertEqual(t.text(2, 32, 17), "║ Lexitrail 5.6 ║")


class ResizeAnywhere(unittest.TestCase):
    """A resize in the middle of any step, in both programs: after the window went larger and back
    the screen is as it was, and the step goes on with the next key."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        examples = os.path.join(lexiterm.source_dir(), "examples")
        for name in os.listdir(examples):
            if name.upper().endswith((".LXF", ".TXT", ".PCX")):
                shutil.copy(os.path.join(examples, name), self.dir)
        with open(os.path.join(self.dir, "notes.txt"), "wb") as f:
            f.write(b"".join(b"Note %d\r\n" % n for n in range(1, 61)))

    def start(self, program, *args):
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), program)] + list(args), self.dir)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        self.assertFalse(t.exited(), "%s did not start" % program)
        return t

    def resize_and_back(self, t):
        before = t.cells()
        t.resize(40, 120)
        t.resize(20, 60)  # too small on the way
        t.resize(25, 80)
        self.assertEqual(t.cells(), before, t.dump())

    def picture_link(self, t):
        row = next(r for r in range(1, 25) if "A picture" in t.row(r))
        t.click(row, t.row(row).index("A picture") + 1)
        row = next(r for r in range(1, 25) if "PICTURE.PCX" in t.row(r))
        return row, t.row(row).index("PICTURE.PCX") + 1

    def test_reader_page_prompt_and_picture(self):
        t = self.start("lxread", "GUIDE")
        page = t.cells()
        self.resize_and_back(t)  # on the page
        t.send("s")
        self.assertIn("Search", t.dump())
        self.resize_and_back(t)  # at the search prompt
        t.send("picture\r")
        self.assertNotEqual(t.cells(), page)
        row, col = self.picture_link(t)
        page = t.cells()
        t.click(row, col)
        self.assertFalse(t.cursor()[2], "no picture shown")
        self.resize_and_back(t)  # while the picture is shown
        t.send("x")
        self.assertEqual(t.cells(), page)

    def test_generator_editor_and_prompt(self):
        t = self.start("lxgen")
        t.send("1")
        self.assertIn("File name", t.dump())
        self.resize_and_back(t)  # at the file name prompt
        t.send("notes.txt\r")
        self.assertEqual(t.row(1), "Note 1")
        t.send("\x1b[6~")  # PgDn
        self.assertEqual(t.row(1), "Note 24")
        self.resize_and_back(t)  # in the editor
        t.send("\x1b[5~")  # PgUp
        self.assertEqual(t.row(1), "Note 1")

    def test_generator_picture(self):
        t = self.start("lxgen", "GUIDE")
        row, col = self.picture_link(t)  # a click follows a link in the editor too
        page = t.cells()
        t.click(row, col)
        self.assertFalse(t.cursor()[2], "no picture shown")
        self.assertNotIn("PICTURE.PCX", t.dump())
        self.resize_and_back(t)  # while the picture is shown
        t.send("x")
        self.assertEqual(t.cells(), page)


if __name__ == "__main__":
    unittest.main()
