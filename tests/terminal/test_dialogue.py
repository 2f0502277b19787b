"""The dialogue a terminal user expects, in a real terminal: Ctrl+C leaves both programs from any
screen (asking first where links would be lost) and gives the terminal back; Esc goes back a step
on lxgen's file selection screens; printing says where the printout went; a word marked over a
link asks first."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
LXGEN = os.path.join(lexiterm.build_dir(), "lxgen")
CTRL_C = "\x03"
ESC = "\x1b"
CHANGED = "File has been changed since last save. Save modified file (Y/N)?"


class Dialogue(unittest.TestCase):
    def setUp(self):
        self.dir = lexiterm.sample_folder(self)
        self.write("notes.txt", b"".join(b"Note %d\r\n" % n for n in range(1, 41)))

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def exists(self, name):
        return os.path.exists(os.path.join(self.dir, name))

    def start(self, argv, env=None):
        t = lexiterm.Terminal(argv, self.dir, env)
        self.addCleanup(t.kill)
        t.wait_idle()
        self.assertFalse(t.exited(), "%s did not start" % argv[0])
        return t

    def assert_left_cleanly(self, t):
        status = t.wait_exit()
        self.assertTrue(os.WIFEXITED(status), t.dump())
        self.assertEqual(os.WEXITSTATUS(status), 0)
        # The terminal is handed back: the shell's screen, the keyboard in its usual modes.
        self.assertEqual(t.modes(), t.shell_modes)

    def test_ctrl_c_leaves_the_reader_from_its_screens(self):
        for keys in ("yy", "yys", "yyszzz\r", "yyh", "yyp"):
            with self.subTest(keys=keys):
                t = self.start([LXREAD, "GUIDE"])
                t.send(keys)
                t.send(CTRL_C)
                self.assert_left_cleanly(t)

    def test_ctrl_c_leaves_lxgen_from_the_file_type_screen(self):
        t = self.start([LXGEN])
        t.send("yy")
        self.assertIn("File type?", t.row(14))
        t.send(CTRL_C)
        self.assert_left_cleanly(t)

    def test_ctrl_c_with_unsaved_links_asks_first(self):
        t = self.start([LXGEN])
        for keys in ("yy", "1", "notes.txt\r", "m", "\r", "m"):
            t.send(keys)
        t.send(CTRL_C)
        self.assertEqual(t.row(25).strip(), CHANGED, t.dump())
        self.assertFalse(t.exited())
        t.send("y")
        t.send("n")
        self.assert_left_cleanly(t)
        self.assertTrue(self.exists("notes.LXF"))

    def test_esc_goes_back_through_the_selection_screens(self):
        t = self.start([LXGEN])
        t.send("yy")
        t.send("1")
        self.assertEqual(t.row(4), "File name?", t.dump())
        t.send(ESC)
        self.assertIn("File type?", t.row(14), t.dump())
        t.send(ESC)
        self.assert_left_cleanly(t)

    def test_marking_over_a_link_asks_first(self):
        t = self.start([LXGEN])
        for keys in ("yy", "1", "notes.txt\r", "m", "\r", "m"):  # "N" of "Note 1" to line 1
            t.send(keys)
        t.send("m")
        t.send("\r")
        self.assertEqual(t.row(25).strip(), "Overlaps link 1. Mark it anyway (Y/N)?", t.dump())
        t.send("n")
        self.assertIn("<M>ark", t.row(25))

    def print_guide(self, env):
        t = self.start([LXREAD, "GUIDE"], env=env)
        t.send("yy")
        t.send("p")
        t.send(" ")
        return t

    def test_printing_says_where_the_printout_went(self):
        spooler = os.path.join(self.dir, "bin")
        os.mkdir(spooler)
        with open(os.path.join(spooler, "lp"), "w") as f:
            f.write("#!/bin/sh\ncat > \"$(dirname \"$0\")/spooled\"\n"
                    "echo 'request id is Office-7 (1 file(s))'\n")
        os.chmod(os.path.join(spooler, "lp"), 0o755)
        no_lp = os.path.join(self.dir, "empty")
        os.mkdir(no_lp)
        # A message too long to stand beside "Press space bar to continue." takes the row above.
        cases = [
            ({"LXPRINTER": "out.prn"}, None, "Printed to out.prn"),
            ({"PATH": spooler + ":/usr/bin:/bin"}, None,
             "Sent to printer Office (request Office-7)"),
            ({"PATH": no_lp}, "", "No printer: no lp installed; set LXPRINTER=file. "
                                  "Press space bar to continue."),
            ({"LXPRINTER": "/nonexistent/dir/out"},
             "Printer error: /nonexistent/dir/out: No such file or directory.",
             "Press space bar to continue."),
        ]
        for env, above, bottom in cases:
            with self.subTest(bottom=bottom):
                t = self.print_guide(env)
                self.assertEqual(t.row(25).strip(), bottom, t.dump())
                if above is not None:
                    self.assertEqual(t.row(24).strip(), above, t.dump())
                t.resize(30, 80)
                self.assertEqual(t.row(30).strip(), bottom, t.dump())
                if above is not None:
                    self.assertEqual(t.row(29).strip(), above, t.dump())
        self.assertTrue(os.path.getsize(os.path.join(self.dir, "out.prn")) > 1000)
        self.assertTrue(os.path.getsize(os.path.join(spooler, "spooled")) > 1000)


if __name__ == "__main__":
    unittest.main()
