"""lxread on a text long enough to be read on while its first page is shown: Q and Ctrl+C end it
at once with the terminal given back, and End waits for the whole text."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

END = "\x1bOF"  # as an xterm sends it in keypad mode
LINES = 1_400_000  # 72 MB: past the size the reader reads on behind its first page


class LongDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lexiterm-")
        with open(os.path.join(cls.dir, "LONG.TXT"), "wb") as f:
            f.write(b"".join(b"Line %d of a long text, in plain words......\r\n" % n
                             for n in range(1, LINES + 1)))
        with open(os.path.join(cls.dir, "LONG.LXF"), "wb") as f:
            f.write(b"LONG.TXT\r\n%d\r\n0\r\n" % LINES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def start(self):
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread"), "long"], self.dir,
                              env={"LXCOLORS": "7,0,11,0"})
        self.addCleanup(t.kill)
        t.wait_idle()
        self.assertEqual(t.row(1).strip(), "Line 1 of a long text, in plain words......")
        return t

    def test_q_and_ctrl_c_end_the_reader_and_give_the_terminal_back(self):
        for key in ("q", "\x03"):
            with self.subTest(key=repr(key)):
                t = self.start()
                t.send(key, settle=False)
                status = t.wait_exit()
                self.assertTrue(os.WIFEXITED(status), status)
                self.assertEqual(os.WEXITSTATUS(status), 0)
                self.assertEqual(t.modes(), t.shell_modes)

    def test_end_shows_the_last_page(self):
        t = self.start()
        t.send(END)
        self.assertEqual(t.row(24).strip(), "Line %d of a long text, in plain words......" % LINES)
        self.assertIn("PgDn", t.row(25))


if __name__ == "__main__":
    unittest.main()
