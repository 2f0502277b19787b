"""Every screen state of both programs survives the terminal: a resize while a question, a prompt
or a message waits, shrinking and growing; a resize while the program is stopped by Ctrl+Z or
waits after a program link; text pasted at a prompt and on the page."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
LXGEN = os.path.join(lexiterm.build_dir(), "lxgen")
START_ROWS = 35
PASTE_START, PASTE_END = "\x1b[200~", "\x1b[201~"


class ScreenStates(unittest.TestCase):
    def setUp(self):
        self.dir = lexiterm.sample_folder(self)
        self.write("notes.txt", b"".join(b"Note %d\r\n" % n for n in range(1, 101)))
        # A document whose first line holds a program link to its own line (columns 5 to 13).
        self.write("RUN.TXT", b"Run hello.sh now\r\n" + b"".join(
            b"line %d\r\n" % n for n in range(2, 61)))
        self.write("RUN.LXF", b"RUN.TXT\r\n60\r\n1\r\n1\r\n5\r\n12\r\n0\r\n")
        self.write("hello.sh", b"echo hello\n")
        os.chmod(os.path.join(self.dir, "hello.sh"), 0o755)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def start(self, argv, env=None, rows=START_ROWS):
        t = lexiterm.Terminal(argv, self.dir, env, rows=rows)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        self.assertFalse(t.exited(), "%s did not start" % argv[0])
        return t

    def reader(self, document="GUIDE", **kwargs):
        return self.start([LXREAD, document], **kwargs)

    def generator(self):
        # Each run starts on the bare text: links a run before saved, or left unsaved when it was
        # killed, would be asked about first.
        for name in ("notes.LXF", "notes.LXS", "notes.LXR", "notes.ETF"):
            if os.path.exists(os.path.join(self.dir, name)):
                os.remove(os.path.join(self.dir, name))
        t = self.start([LXGEN])
        t.send("1")
        t.send("notes.txt\r")
        self.assertEqual(t.row(1), "Note 1")
        return t

    def assert_waits_at_bottom(self, t, rows, waiting, typed_here):
        """The waiting line stands on the bottom row, once; where it takes typing, so does the
        cursor."""
        self.assertEqual(t.row(rows).strip(), waiting, t.dump())
        self.assertEqual([r for r in range(1, rows) if waiting in t.row(r)], [], t.dump())
        if typed_here:
            row, col, visible = t.cursor()
            self.assertEqual((row, visible), (rows, True))
            self.assertGreater(col, len(t.row(rows)))

    def check_waits(self, start, waits, command_item):
        """For each wait (keys, waiting line, whether it takes typing, answer) and each new height:
        the line follows the bottom row, the page under it fills the height, and the answer still
        works there."""
        for keys, waiting, typed_here, answer in waits:
            for rows in (45, 28):
                with self.subTest(waiting=waiting, rows=rows):
                    t = start()
                    t.send(keys)
                    self.assert_waits_at_bottom(t, START_ROWS, waiting, typed_here)
                    t.resize(rows, 80)
                    self.assert_waits_at_bottom(t, rows, waiting, typed_here)
                    t.send(answer)
                    self.assertFalse(t.exited(), t.dump())
                    self.assertIn(command_item, t.row(rows), t.dump())
                    self.assertEqual([r for r in range(1, rows) if command_item in t.row(r)], [])
                    if rows > START_ROWS:
                        self.assertTrue(any(t.row(r) for r in range(START_ROWS, rows)), t.dump())
                    t.kill()

    def test_a_resize_during_each_wait_of_the_reader(self):
        self.check_waits(self.reader, [
            ("slexi", "Word or phrase to search for? lexi", True, "\r"),
            ("h", "Press space bar to continue.", False, " "),
            ("szzzq\r", "String not found. Press space bar to continue.", False, " "),
        ], "<Q>uit")
        run_link = "\x1bOC" * 5 + "j"
        self.check_waits(lambda: self.reader("RUN"), [
            (run_link, "Run ./hello.sh (Y/N)?", False, "n"),
        ], "<Q>uit")

    def test_a_resize_during_each_wait_of_the_generator(self):
        self.check_waits(self.generator, [
            ("m\rmq", "File has been changed since last save. Save modified file (Y/N)?", False,
             "\x1b"),
            ("m\rmd", "Control file saved. Save encoded text file also (Y/N)?", True, "n"),
            ("snote 9", "Word or phrase to search for? note 9", True, "\r"),
            ("h", "Press space bar to continue.", False, " "),
            ("m", "Use cursor key to mark, then press ENTER.", False, "\x1b"),
        ], "<Q>uit")

    def test_the_cursor_keeps_its_text_cell(self):
        t = self.reader()
        t.send("\x1bOB" * 30 + "\x1bOC" * 6)  # line 31, column 7
        line = t.row(31)
        t.resize(45, 80)
        self.assertEqual(t.cursor(), (31, 7, True))
        self.assertEqual(t.row(31), line)
        t.resize(26, 80)  # line 31 no longer fits: it comes up to the last text row
        self.assertEqual(t.cursor(), (25, 7, True))
        self.assertEqual(t.row(25), line)
        self.assertIn("<Q>uit", t.row(26))

    def test_a_resize_while_stopped_is_picked_up_on_return(self):
        t = lexiterm.start_in_job_shell([LXREAD, "GUIDE"], self.dir, rows=START_ROWS)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("yy")
        self.assertIn("<Q>uit", t.row(START_ROWS))
        for rows in (45, 28):
            t.stop_job()
            # The window changes while the job is stopped: the shell gets the signal, not lxread.
            t.screen.resize(rows, 80)
            t.set_size(rows, 80)
            os.write(t.master, b"\r")  # "fg"
            t.wait_idle()
            self.assertIn("<Q>uit", t.row(rows), t.dump())
            self.assertEqual([r for r in range(1, rows) if "<Q>uit" in t.row(r)], [], t.dump())
            if rows > START_ROWS:
                self.assertTrue(any(t.row(r) for r in range(START_ROWS, rows)), t.dump())

    def test_a_resize_while_a_program_link_pauses_is_picked_up_on_return(self):
        t = self.reader("RUN")
        t.send("\x1bOC" * 5 + "j")
        t.send("y")
        self.assertIn("Press any key to return to the document.", t.dump())
        t.screen.resize(45, 80)
        t.set_size(45, 80)
        t.send("x")
        self.assertEqual(t.row(1), "Run hello.sh now")
        self.assertIn("<Q>uit", t.row(45), t.dump())
        self.assertEqual(t.row(44), "line 44")

    def test_a_paste_at_a_prompt_ends_at_its_line_end_and_runs_nothing(self):
        t = self.generator()
        self.assertIn(b"\x1b[?2004h", t.output)  # the terminal marks pastes
        t.send("s")
        t.send(PASTE_START + "note 40\rq" + PASTE_END)
        self.assertFalse(t.exited())
        self.assertEqual(t.row(START_ROWS), "Word or phrase to search for? note 40")
        t.send("\r")
        self.assertEqual(t.row(1), "Note 40")  # the search ran with the pasted text
        self.assertIn("<Q>uit", t.row(START_ROWS))

    def test_a_paste_on_the_page_or_at_a_question_does_nothing(self):
        t = self.reader()
        page = t.cells()
        t.send(PASTE_START + "q" + PASTE_END)
        t.send(PASTE_START + "\x1b[6~hjq\r" + PASTE_END)
        self.assertFalse(t.exited())
        self.assertEqual(t.cells(), page)
        t.send("h")
        t.send(PASTE_START + " " + PASTE_END)  # no space-bar answer either
        self.assertIn("Press space bar to continue.", t.row(START_ROWS))
        t.send(" ")
        self.assertEqual(t.cells(), page)
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)
        self.assertEqual(t.output.rfind(b"\x1b[?2004"), t.output.rfind(b"\x1b[?2004l"))


if __name__ == "__main__":
    unittest.main()
