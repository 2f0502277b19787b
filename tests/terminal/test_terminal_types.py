"""lxread on the terminal types and settings people have: the cursor inside tmux and screen,
direct colour, terminals without colours, without an alternate screen or without cursor
addressing, NO_COLOR and LXCOLORS, keys typed before the program is ready, and 8-bit meta."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
FIRST_ROW = "A short tour of Lexitrail"


class TerminalTypes(unittest.TestCase):
    def setUp(self):
        self.dir = lexiterm.sample_folder(self)

    def start(self, env, settle=True):
        term = lexiterm.Terminal([LXREAD, "guide"], self.dir, env)
        self.addCleanup(term.kill)
        if settle:
            term.wait_idle()
            self.assertFalse(term.exited(), "lxread did not start")
        return term

    def test_the_cursor_comes_back_after_the_help_page_inside_tmux_and_screen(self):
        for term_name in ("tmux-256color", "screen-256color", "screen", "xterm-256color"):
            with self.subTest(term=term_name):
                t = self.start({"TERM": term_name})
                t.send("yy")
                self.assertEqual(t.cursor(), (1, 1, True))
                t.send("h")
                self.assertFalse(t.cursor()[2], "the help page hides the cursor")
                t.send(" ")
                self.assertEqual(t.row(1).strip(), FIRST_ROW)
                self.assertEqual(t.cursor(), (1, 1, True))

    def test_direct_colour_shows_the_pc_colours(self):
        t = self.start({"TERM": "xterm-direct"})
        t.send("y")
        self.assertEqual(t.text(7, 28, 26), "Link words look like this.")
        self.assertEqual(t.raw_colors(7, 28), ("rgb(85,255,255)", "0"))  # light cyan on black
        self.assertEqual(t.raw_colors(5, 27), ("rgb(255,255,255)", "0"))
        self.assertEqual(t.raw_colors(9, 32), ("rgb(255,255,85)", "0"))  # yellow message

    def test_no_color_gives_the_monochrome_scheme_without_the_dialogue(self):
        t = self.start({"NO_COLOR": "1"})
        self.assertEqual(t.row(1).strip(), FIRST_ROW)
        self.assertEqual(t.text(11, 5, 13), "Moving around")
        self.assertEqual(t.colors(11, 5), (7, 0, False, True))  # link words in reverse video
        for sgr in re.findall(rb"\x1b\[([0-9;]*)m", bytes(t.output)):  # no colour ever set
            self.assertFalse([p for p in sgr.split(b";") if p and 30 <= int(p) <= 107], sgr)

    def test_an_empty_no_color_changes_nothing(self):
        t = self.start({"NO_COLOR": ""})
        self.assertIn("Do you have a color monitor (Y/N)?", t.row(25))

    def test_lxcolors_skips_the_dialogue(self):
        t = self.start({"LXCOLORS": "14,1,0,3"})
        self.assertEqual(t.row(1).strip(), FIRST_ROW)
        self.assertEqual(t.colors(1, 30), (14, 1, False, False))
        self.assertEqual(t.colors(11, 5), (0, 3, False, False))

    def test_a_bad_lxcolors_fails_before_the_terminal_is_touched(self):
        for value in ("14,1,0", "16,0,11,0", "4,4,11,0", "blue"):
            with self.subTest(value=value):
                t = self.start({"LXCOLORS": value}, settle=False)
                status = t.wait_exit()
                self.assertTrue(os.WIFEXITED(status), status)
                self.assertEqual(os.WEXITSTATUS(status), 2)
                self.assertEqual(t.modes(), t.shell_modes)
                lines = bytes(t.output).decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith('lxread: LXCOLORS="%s"' % value), lines)
                self.assertNotIn("\x1b", lines[0])
        # Also without a terminal, and on standard error.
        result = subprocess.run([LXREAD], cwd=self.dir, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20,
                                env=dict(os.environ, LXCOLORS="1,2"))
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"LXCOLORS", result.stderr)

    def test_terminals_without_cursor_addressing_are_refused(self):
        for term_name in ("dumb", "glasstty"):
            with self.subTest(term=term_name):
                t = self.start({"TERM": term_name}, settle=False)
                status = t.wait_exit()
                self.assertTrue(os.WIFEXITED(status), status)
                self.assertEqual(os.WEXITSTATUS(status), 1)
                self.assertEqual(
                    bytes(t.output).decode(),
                    'lxread: cannot use the terminal type "%s": it cannot place the cursor\r\n'
                    % term_name)

    def test_an_unknown_terminal_type_gets_a_hint(self):
        t = self.start({"TERM": "xterm-nosuchterminal"}, settle=False)
        status = t.wait_exit()
        self.assertEqual(os.WEXITSTATUS(status), 1)
        self.assertEqual(bytes(t.output).decode(),
                         'lxread: cannot use the terminal type "xterm-nosuchterminal": this '
                         'system does not know it; try TERM=xterm-256color\r\n')

    def test_lxcolors_that_look_alike_without_colours_keep_links_apart(self):
        for colors in ("15,0,11,0", "7,0,3,0"):
            with self.subTest(colors=colors):
                t = self.start({"TERM": "vt100", "LXCOLORS": colors})
                self.assertEqual(t.text(11, 5, 13), "Moving around")
                text, link = t.colors(11, 1)[3], t.colors(11, 5)[3]
                self.assertEqual((text, link), (False, True))  # the link words in reverse video
                self.assertEqual(t.bold(11, 1), t.bold(11, 5))

    def test_the_cursor_style_is_steady_and_the_users_own_at_the_end(self):
        t = self.start({})
        t.send("yy")
        for keys in ("h", " ", "slexitrail\r", " "):  # help, a prompt, perhaps a message
            t.send(keys)
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)
        styles = re.findall(rb"\x1b\[(\d*) q", bytes(t.output))
        self.assertTrue(styles)
        self.assertEqual(styles[-1], b"0")  # the user's own style, not a steady block
        self.assertFalse([s for s in styles if s in (b"1", b"3", b"5")], styles)  # no blinking
        self.assertNotIn(b"\x1b[?12;25h", t.output)  # xterm's very visible, blinking cursor
        self.assertIn(b"\x1b[0 q", t.output_after_restore())

    def test_vt100_asks_no_colour_question_and_quit_clears_the_screen(self):
        t = self.start({"TERM": "vt100"})
        self.assertEqual(t.text(7, 28, 26), "Link words look like this.")
        t.send("y")
        self.assertEqual(t.row(1).strip(), FIRST_ROW)
        t.send("q")
        status = t.wait_exit()
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertEqual([t.row(r) for r in range(1, 26)], [""] * 25)

    def test_keys_typed_before_the_program_is_ready_are_kept(self):
        t = self.start({}, settle=False)
        t.send("yy\x1b[6~", settle=False)  # answers and PgDn, typed while it starts
        t.wait_idle()
        self.assertNotEqual(t.row(1).strip(), FIRST_ROW)
        self.assertEqual(t.row(25).split()[0], "PgUp")

    def test_eight_bit_meta_is_alt_letter(self):
        t = self.start({"LANG": "C", "LC_ALL": "C"})
        t.send("yy")
        t.send(b"\xe8")  # Alt+h: help
        self.assertIn("Press space bar to continue.", t.row(25))
        t.send(" ")
        t.send(b"\xf1")  # Alt+q
        status = t.wait_exit()
        self.assertEqual(os.WEXITSTATUS(status), 0)


    def test_ctrl_z_gives_the_terminal_back_and_fg_redraws(self):
        t = lexiterm.start_in_job_shell([LXREAD, "guide"], self.dir)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("yy")
        t.send("\x1b[6~")
        page = [t.row(r) for r in range(1, 26)]
        self.assertNotEqual(page[0].strip(), FIRST_ROW)

        t.stop_job()
        self.assertEqual(t.modes(), t.shell_modes)
        self.assertIn(b"[stopped]", t.output_after_restore())  # on the shell's screen

        os.write(t.master, b"\r")  # "fg"
        t.wait_idle()
        self.assertEqual([t.row(r) for r in range(1, 26)], page)
        self.assertNotEqual(t.modes(), t.shell_modes)
        t.send("q")
        self.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)


if __name__ == "__main__":
    unittest.main()
