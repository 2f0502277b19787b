"""Signals and a hang-up while lxgen saves: the file being replaced is never half-written, no
temporary file stays behind, and the terminal is given back as the shell had it."""

import os
import select
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXGEN = os.path.join(lexiterm.build_dir(), "lxgen")
OLD_ENCODED = b"the old encoded file\r\n"


class SignalsDuringASave(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Large enough that writing the encoded copy takes a while to catch.
        cls.text = b"".join(b"Line %d of a text long enough to take a while\r\n" % n
                            for n in range(1, 400001))

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.write("DOC.TXT", self.text)
        self.write("DOC.LXF", b"DOC.TXT\r\n400000\r\n0\r\n")
        self.write("DOC.ETF", OLD_ENCODED)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def temporary_files(self):
        return [n for n in os.listdir(self.dir) if n.startswith(".lexi-save-")]

    def start_saving(self):
        """lxgen on the document, asked to save the encoded copy; returns once that save has
        its temporary file beside DOC.ETF. On a busy machine the whole save can come and go
        between two looks; then the document is put back and the save tried again."""
        for _ in range(5):
            self.write("DOC.ETF", OLD_ENCODED)
            t = lexiterm.Terminal([LXGEN, "DOC"], self.dir)
            self.addCleanup(t.kill)
            t.wait_idle()
            t.send("y")
            t.send("y")
            self.assertEqual(t.row(1), "Line 1 of a text long enough to take a while")
            t.send("d")
            self.assertIn("Save encoded text file also (Y/N)?", t.row(25))
            # lxgen gives way to this test, so that the save is seen while it runs.
            os.setpriority(os.PRIO_PROCESS, t.pid, 19)
            t.send("y", settle=False)
            deadline = time.monotonic() + 20
            while not self.temporary_files():
                if os.path.getsize(self.path("DOC.ETF")) == len(self.text):
                    break  # saved before it was seen: try again
                if time.monotonic() > deadline or t.exited():
                    self.fail("the save never started")
                time.sleep(0.0005)
            else:
                return t
            t.kill()
        self.fail("the save was never seen while it ran")

    def assert_restored(self, t):
        self.assertEqual(t.modes(), t.shell_modes)
        tail = t.output_after_restore()
        self.assertTrue(tail, "the normal screen never came back")
        self.assertNotIn(b"\x1b[?1049h", tail)

    def test_one_signal_lets_the_save_finish_then_ends(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                t = self.start_saving()
                os.kill(t.pid, sig)
                status = t.wait_exit()
                self.assertTrue(os.WIFSIGNALED(status), status)
                self.assertEqual(os.WTERMSIG(status), sig)
                self.assertEqual(self.read("DOC.ETF"), self.text)  # no links: a copy
                self.assertEqual(self.temporary_files(), [])
                self.assert_restored(t)

    def test_a_second_signal_ends_at_once_leaving_the_old_file(self):
        t = self.start_saving()
        os.kill(t.pid, signal.SIGTERM)
        os.kill(t.pid, signal.SIGTERM)
        status = t.wait_exit()
        self.assertTrue(os.WIFSIGNALED(status), status)
        self.assertEqual(os.WTERMSIG(status), signal.SIGTERM)
        # Either the save was done before the second signal came, or the old file is whole.
        self.assertIn(self.read("DOC.ETF"), (OLD_ENCODED, self.text))
        self.assertEqual(self.temporary_files(), [])
        self.assert_restored(t)

    def test_a_hang_up_of_the_terminal_ends_lxgen_after_the_save(self):
        t = self.start_saving()
        os.close(t.master)
        deadline = time.monotonic() + 20
        while True:
            pid, status = os.waitpid(t.pid, os.WNOHANG)
            if pid == t.pid:
                t.status = status
                break
            if time.monotonic() > deadline:
                self.fail("lxgen did not end after the hang-up")
            select.select([], [], [], 0.01)
        self.assertTrue(os.WIFSIGNALED(status), status)
        self.assertEqual(os.WTERMSIG(status), signal.SIGHUP)
        self.assertIn(self.read("DOC.ETF"), (OLD_ENCODED, self.text))
        self.assertEqual(self.temporary_files(), [])


class UnsavedLinksOutliveASignal(unittest.TestCase):
    """A link marked and not saved is beside the document when lxgen is made to end, and the
    next start offers it."""

    def test_each_signal_leaves_the_links_to_restore(self):
        for sig in (signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                folder = tempfile.mkdtemp(prefix="lexiterm-")
                self.addCleanup(shutil.rmtree, folder, True)
                with open(os.path.join(folder, "DOC.TXT"), "wb") as f:
                    f.write(b"".join(b"Line %d\r\n" % n for n in range(1, 31)))
                t = lexiterm.Terminal([LXGEN, "DOC.TXT"], folder)
                self.addCleanup(t.kill)
                t.wait_idle()
                t.send("y")
                t.send("y")
                t.send("m\rm")
                os.kill(t.pid, sig)
                status = t.wait_exit()
                self.assertTrue(os.WIFSIGNALED(status), status)
                with open(os.path.join(folder, "DOC.LXR"), "rb") as f:
                    kept = f.read()
                self.assertTrue(kept.startswith(b"Lexitrail unsaved links"), kept)
                self.assertTrue(kept.endswith(b"\r\nDOC.TXT\r\n30\r\n1\r\n1\r\n1\r\n1\r\n0\r\n"))
                again = lexiterm.Terminal([LXGEN, "DOC.TXT"], folder)
                self.addCleanup(again.kill)
                again.wait_idle()
                again.send("y")
                again.send("y")
                self.assertTrue(any(" were found. Restore them (Y/N)?" in again.row(r)
                                    for r in range(1, 26)), again.dump())
                again.send("y")
                again.send("d")
                again.send("n")
                with open(os.path.join(folder, "DOC.LXF"), "rb") as f:
                    self.assertEqual(f.read(), b"DOC.TXT\r\n30\r\n1\r\n1\r\n1\r\n1\r\n0\r\n")
                self.assertFalse(os.path.exists(os.path.join(folder, "DOC.LXR")))


if __name__ == "__main__":
    unittest.main()
