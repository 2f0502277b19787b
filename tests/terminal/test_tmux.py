"""lxread inside tmux: no graphics query reaches tmux, so the pane keeps its title during and
after the program, and a picture still shows (in symbols, which tmux passes on). This holds also
where the environment does not say that tmux is there (ssh from a pane, sudo): the reader asks the
terminal who it is."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class InsideTmux(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.socket = "lexitest-%d-%s" % (os.getpid(), self._testMethodName[:20])
        self.addCleanup(subprocess.run, self.tmux_argv("kill-server"), capture_output=True)
        examples = os.path.join(lexiterm.source_dir(), "examples")
        for name in os.listdir(examples):
            if name.upper().endswith((".LXF", ".TXT", ".PCX")):
                shutil.copy(os.path.join(examples, name), self.dir)

    def tmux_argv(self, *args):
        return ["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args)

    def tmux(self, *args):
        return subprocess.run(self.tmux_argv(*args), check=True, capture_output=True,
                              text=True).stdout

    def wait_for(self, text):
        deadline = time.monotonic() + lexiterm.TIMEOUT
        while time.monotonic() < deadline:
            screen = self.tmux("capture-pane", "-p")
            if text in screen:
                return screen
            time.sleep(0.05)
        self.fail("%r never showed:\n%s" % (text, screen))

    def test_the_pane_title_stays_the_pane_title(self):
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "LXPICTURES")}
        subprocess.run(self.tmux_argv("new-session", "-d", "-x", "80", "-y", "25", "-c",
                                      self.dir, "%s GUIDE; echo ENDED; sleep 60" % LXREAD),
                       check=True, env=env)
        self.tmux("set-option", "-g", "allow-rename", "on")
        self.wait_for("color monitor")
        title = self.tmux("display-message", "-p", "#{pane_title}")
        self.assertNotIn("Gi=", title)
        self.tmux("send-keys", "y")
        self.tmux("send-keys", "y")
        self.wait_for("<Q>uit")
        self.tmux("send-keys", "q")
        screen = self.wait_for("ENDED")
        self.assertNotIn("Gi=", screen)
        self.assertNotIn("Gi=", self.tmux("display-message", "-p", "#{pane_title}"))
        self.assertNotIn("Gi=", self.tmux("display-message", "-p", "#{window_name}"))

    def test_without_tmux_in_the_environment_the_title_stays_and_pictures_are_symbols(self):
        # As ssh from a pane or sudo leaves it: no TMUX, and a TERM that names no multiplexer.
        # LXPICTURES asks for kitty graphics, whose base64 would become the pane's title.
        # The pane gets its title before the reader starts (the reader's screen keeps the title
        # as it found it, and gives it back at the end).
        command = ("echo READY; read go; env -u TMUX TERM=xterm-256color LXPICTURES=kitty %s "
                   "GUIDE; echo ENDED; sleep 60" % LXREAD)
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "LXPICTURES")}
        subprocess.run(self.tmux_argv("new-session", "-d", "-x", "80", "-y", "25", "-c",
                                      self.dir, command), check=True, env=env)
        self.tmux("set-option", "-g", "allow-rename", "on")
        self.wait_for("READY")
        self.tmux("select-pane", "-T", "my pane")
        self.tmux("send-keys", "Enter")
        self.wait_for("color monitor")
        self.tmux("send-keys", "y")
        self.tmux("send-keys", "y")
        self.wait_for("<Q>uit")
        # Onto the picture link through a search, and J shows the picture.
        self.tmux("send-keys", "s", "PICTURE.PCX", "Enter")
        self.wait_for("<Q>uit")
        self.tmux("send-keys", "j")
        deadline = time.monotonic() + lexiterm.TIMEOUT
        picture = ""
        while not any(ch in picture for ch in "▀▄█▌▐░▒▓"):  # blocks, no graphics
            self.assertLess(time.monotonic(), deadline, "no picture shown:\n" + picture)
            time.sleep(0.05)
            picture = self.tmux("capture-pane", "-p")
        self.assertEqual(self.tmux("display-message", "-p", "#{pane_title}").strip(), "my pane")
        self.tmux("send-keys", "x")
        self.wait_for("<Q>uit")
        self.tmux("send-keys", "q")
        screen = self.wait_for("ENDED")
        self.assertIn("cannot pass through tmux or screen", screen)
        self.assertNotIn("Gi=", screen)
        self.assertEqual(self.tmux("display-message", "-p", "#{pane_title}").strip(), "my pane")


if __name__ == "__main__":
    unittest.main()
