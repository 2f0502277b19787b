"""However lxread ends, the terminal comes back as the shell had it: the tty modes, the normal
screen, keypad and mouse reporting off."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")


class TerminalRestore(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        term = lexiterm.Terminal([LXREAD], self.dir)
        self.addCleanup(term.kill)
        term.wait_idle()
        self.assertFalse(term.exited(), "lxread did not start")
        term.send("y")  # on the sample screen: the terminal is fully in program mode
        self.assertNotEqual(term.modes(), term.shell_modes)
        return term

    def assert_restored(self, term):
        self.assertEqual(term.modes(), term.shell_modes)
        tail = term.output_after_restore()
        self.assertTrue(tail, "the normal screen never came back")
        self.assertIn(b"\x1b[?1006;1000l", term.output)  # mouse reporting off
        self.assertNotIn(b"\x1b[?1049h", tail)

    def test_termination_signals_restore_the_terminal_and_end_by_the_signal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                term = self.start()
                os.kill(term.pid, sig)
                status = term.wait_exit()
                self.assertTrue(os.WIFSIGNALED(status), status)
                self.assertEqual(os.WTERMSIG(status), sig)
                self.assert_restored(term)
                # Nothing of the screen is left behind when a signal ends the program.
                self.assertNotIn(b"Link words", term.output_after_restore())

    def test_a_hang_up_of_the_terminal_ends_the_reader(self):
        term = self.start()
        os.close(term.master)  # the terminal window closed: the reader's input hangs up
        deadline = time.monotonic() + 20
        while True:
            pid, status = os.waitpid(term.pid, os.WNOHANG)
            if pid == term.pid:
                term.status = status
                break
            self.assertLess(time.monotonic(), deadline, "lxread did not end after the hang-up")
            time.sleep(0.01)
        self.assertTrue(os.WIFSIGNALED(status), status)
        self.assertEqual(os.WTERMSIG(status), signal.SIGHUP)

    def test_a_crash_restores_the_terminal(self):
        for sig in (signal.SIGSEGV, signal.SIGABRT):
            with self.subTest(signal=sig.name):
                term = self.start()
                os.kill(term.pid, sig)
                status = term.wait_exit()
                self.assertTrue(os.WIFSIGNALED(status), status)
                self.assertEqual(os.WTERMSIG(status), sig)
                self.assertEqual(term.modes(), term.shell_modes)
                self.assertTrue(term.output_after_restore())

    def test_without_a_terminal_it_says_so_and_fails(self):
        result = subprocess.run([LXREAD], cwd=self.dir, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"terminal", result.stderr)
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main()
