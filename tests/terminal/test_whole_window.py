"""Both programs on a terminal of 100 x 40: the page uses every row, the wheel scrolls it, clicks
outside the page do nothing, the command items of the bottom row act as their keys, and LXROWS
limits the rows in use."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

PGDN = "\x1b[6~"
WHEEL_UP, WHEEL_DOWN = "\x1b[<64;10;10M", "\x1b[<65;10;10M"  # SGR reports of one notch


def write_document(directory, lines):
    with open(os.path.join(directory, "doc.txt"), "wb") as text:
        text.write(b"".join(b"Line %d\r\n" % n for n in range(1, lines + 1)))
    with open(os.path.join(directory, "DOC.LXF"), "wb") as control:
        control.write(b"doc.txt\r\n%d\r\n0\r\n" % lines)


class WholeWindow(unittest.TestCase):
    def start(self, program, rows=40, cols=100, env=None):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        write_document(self.dir, 200)
        self.term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), program), "doc"],
                                      self.dir, env=env, rows=rows, cols=cols)
        self.addCleanup(self.term.kill)
        self.term.wait_idle()
        self.term.send("y")
        self.term.send("y")
        return self.term

    def top_line(self):
        return int(self.term.row(1).split()[1])

    def test_reader_fills_the_window_and_the_wheel_scrolls_it(self):
        t = self.start("lxread")
        self.assertEqual(t.row(39), "Line 39")
        self.assertTrue(t.row(40).startswith(" PgUp Home"))
        self.assertEqual(t.colors(40, 2), (14, 0, False, False))
        t.send(PGDN)
        self.assertEqual(self.top_line(), 39)  # a step of 38 lines
        t.send(WHEEL_DOWN)
        self.assertEqual(self.top_line(), 42)
        self.assertEqual(t.row(39), "Line 80")
        t.send(WHEEL_UP + WHEEL_UP)
        self.assertEqual(self.top_line(), 36)
        t.click(40, 90)  # right of the page: nothing
        self.assertEqual(self.top_line(), 36)
        t.click(40, 78)  # the PgDn area of the bottom row
        self.assertEqual(self.top_line(), 74)
        t.click(40, t.row(40).index("<H>elp") + 2)  # a command item acts as its key
        self.assertIn("Press space bar to continue.", t.row(40))
        t.send(" ")
        t.click(40, t.row(40).index("<Q>uit") + 2)
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)

    def test_generator_fills_the_window_and_the_wheel_scrolls_it(self):
        t = self.start("lxgen")
        self.assertEqual(t.row(39), "Line 39")
        self.assertTrue(t.row(40).startswith("PgUp Home <L>oad"))
        t.send(WHEEL_DOWN + WHEEL_DOWN)
        self.assertEqual(self.top_line(), 7)
        t.click(30, 95)  # right of the text: the cursor stays
        self.assertEqual(t.cursor()[:2], (1, 1))

    def test_lxrows_gives_the_classic_screen_on_a_taller_terminal(self):
        t = self.start("lxread", env={"LXROWS": "25"})
        self.assertEqual(t.row(24), "Line 24")
        self.assertTrue(t.row(25).startswith(" PgUp Home"))
        self.assertEqual([t.row(r) for r in range(26, 41)], [""] * 15)
        t.click(30, 10)  # below the rows in use: no page step
        self.assertEqual(self.top_line(), 1)
        t.send(PGDN)
        self.assertEqual(self.top_line(), 24)

    def test_a_bad_lxrows_is_refused_before_the_screen_is_touched(self):
        directory = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, directory, True)
        term = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread")], directory,
                                 env={"LXROWS": "twenty"})
        self.addCleanup(term.kill)
        status = term.wait_exit()
        self.assertEqual(os.waitstatus_to_exitcode(status), 2)
        self.assertIn(b"LXROWS", term.output)
        self.assertNotIn(b"\x1b[?1049h", term.output)  # no alternate screen was opened


if __name__ == "__main__":
    unittest.main()
