"""Program links of lxread in a real terminal: the question before a program runs, the link word
run as written (a .SH script with arguments in their case), and the pause after the program that
keeps its output and a failure's exit status readable on the shell's screen."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
RIGHT = "\x1bOC"
PAUSE = "Press any key to return to the document."


class ProgramLinks(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def start(self, line1, last_col, env=None):
        """A document whose first line holds a program link from column 5 to last_col, leading
        to its own line; the cursor is put on the word."""
        lines = [line1] + [b"line %d" % n for n in range(2, 31)]
        self.write("T.TXT", b"".join(line + b"\r\n" for line in lines))
        self.write("T.LXF", b"T.TXT\r\n30\r\n1\r\n1\r\n5\r\n%d\r\n0\r\n" % last_col)
        t = lexiterm.Terminal([LXREAD, "T"], self.dir, env)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        self.assertFalse(t.exited(), "lxread did not start")
        t.send(RIGHT * 5)
        return t

    def test_the_question_comes_first_and_only_y_runs(self):
        self.write("show.sh", b"echo hello from show\nprintf '%s|' \"$@\" > args\n")
        t = self.start(b"Run Show.sh Hello World now", 24)
        page = t.cells()
        t.send("j")
        self.assertIn("Run sh ./show.sh Hello World (Y/N)?", t.row(25))
        t.send("n")
        self.assertEqual(t.cells(), page)
        self.assertEqual(t.cursor(), (1, 6, True))
        self.assertFalse(os.path.exists(self.path("args")))

        t.send("j")
        start = len(t.output)
        t.send("y")
        # The script ran with its arguments as the author wrote them, and its output stays on the
        # shell's screen with the pause under it until a key.
        with open(self.path("args"), "rb") as f:
            self.assertEqual(f.read(), b"Hello|World|")
        run = bytes(t.output[start:]).decode("utf-8", "replace")
        self.assertIn("hello from show", run)
        self.assertLess(run.find("hello from show"), run.find(PAUSE))
        self.assertNotIn("Exit status", run)
        self.assertNotIn("\x1b[?1049h", run[run.find(PAUSE):])
        self.assertIn(PAUSE, t.dump())
        t.send("x")
        self.assertEqual(t.row(1), "Run Show.sh Hello World now")
        self.assertIn("<Q>uit", t.row(25))
        self.assertEqual(t.cursor(), (1, 1, True))
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)

    def test_lxrun_yes_runs_unasked_and_a_failure_shows_its_status(self):
        t = self.start(b"Run HELLO.BAT now", 13, env={"LXRUN": "yes"})
        start = len(t.output)
        t.send("j")
        run = bytes(t.output[start:]).decode("utf-8", "replace")
        self.assertNotIn("(Y/N)?", run)
        self.assertIn("not found", run)
        self.assertIn("Exit status 127. " + PAUSE, run)
        t.send(RIGHT)  # a key's whole escape sequence ends the pause and does nothing more
        self.assertEqual(t.row(1), "Run HELLO.BAT now")
        self.assertEqual(t.cursor(), (1, 1, True))

    def test_a_program_killed_by_a_signal_shows_it_and_the_page_comes_back(self):
        self.write("killme.sh", b"echo about to go\nkill -9 $$\necho never\n")
        t = self.start(b"Run KILLME.SH now", 13, env={"LXRUN": "yes"})
        start = len(t.output)
        t.send("j")
        run = bytes(t.output[start:]).decode("utf-8", "replace")
        self.assertIn("about to go", run)
        self.assertNotIn("never", run)
        self.assertIn("Exit status 137. " + PAUSE, run)  # 128 + SIGKILL
        t.send("x")
        self.assertEqual(t.row(1), "Run KILLME.SH now")
        self.assertIn("<Q>uit", t.row(25))
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)

    def test_without_a_screen_of_its_own_the_output_starts_on_a_clean_screen(self):
        # An xterm switches back to the shell's screen for the program; a vt100 or vt220 has one
        # screen only, which still shows the page.
        self.write("show.sh", b"echo hello from show\n")
        for term in ("vt100", "vt220"):
            with self.subTest(term=term):
                t = self.start(b"Run show.sh now", 11, env={"TERM": term, "LXRUN": "yes"})
                t.send("j")
                screen = [t.row(r) for r in range(1, 26)]
                self.assertIn("hello from show", screen, t.dump())
                self.assertNotIn("<Q>uit", t.dump())  # nothing of the page under the output
                self.assertNotIn("line 2", t.dump())
                t.send("x")
                self.assertIn("<Q>uit", t.row(25))
                t.kill()


if __name__ == "__main__":
    unittest.main()
