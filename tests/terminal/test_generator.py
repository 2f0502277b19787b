"""lxgen in a real terminal: the start-up screens, the authoring round trip from a plain text
file with a tab to a saved document that lxread follows, the editor's mouse, scrolling and
search as an xterm drives them, a program link run on the shell's screen, and the terminal
given back at the end."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXGEN = os.path.join(lexiterm.build_dir(), "lxgen")
LXREAD = os.path.join(lexiterm.build_dir(), "lxread")

# As an xterm sends them in keypad mode.
DOWN, RIGHT, PGDN, HOME, F1 = "\x1bOB", "\x1bOC", "\x1b[6~", "\x1bOH", "\x1bOP"

COMMAND_LINE = "PgUp Home <L>oad <D>isk <Q>uit <J>ump <B>ack <S>earch <M>ark <U>nmark End PgDn"
BACK_COLUMN = 39  # "<B>ack" on the command line
# (PC foreground, background, blinking, reverse) after answering Y to the colour monitor question.
NORMAL = (15, 0, False, False)
LINK = (11, 0, False, False)
MESSAGE = (14, 0, False, False)
GREY = (7, 0, False, False)


def document_lines(line3):
    """40 lines: a link word on line 3, its destination on line 30."""
    lines = [b"Lexitrail notes", b"", line3] + [b"line %d" % n for n in range(4, 41)]
    lines[29] = b"Printers are here."
    return lines


def crlf(lines):
    return b"".join(line + b"\r\n" for line in lines)


class Generator(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def start(self, *argv, env=None):
        term = lexiterm.Terminal(list(argv), self.dir, env)
        self.addCleanup(term.kill)
        term.wait_idle()
        self.assertFalse(term.exited(), "%s did not start" % argv[0])
        return term

    def send_all(self, term, keys):
        """Types the keys in one go, as a fast typist or a held key does."""
        term.send(keys, settle=False)
        term.wait_idle()

    def assert_command_line(self, term, back_usable=False):
        self.assertEqual(term.text(25, 1, 80), COMMAND_LINE.ljust(80))
        self.assertEqual(term.colors(25, 1), MESSAGE)
        self.assertEqual(term.colors(25, BACK_COLUMN), MESSAGE if back_usable else GREY)
        self.assertEqual(term.colors(25, BACK_COLUMN + 6), MESSAGE)

    def assert_link_word(self, term, row, first, last):
        for col in (first, last):
            self.assertEqual(term.colors(row, col), LINK, (row, col))
        for col in (first - 1, last + 1):
            self.assertEqual(term.colors(row, col), NORMAL, (row, col))

    def assert_ended_cleanly(self, term):
        status = term.wait_exit()
        self.assertTrue(os.WIFEXITED(status), status)
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertEqual(term.modes(), term.shell_modes)
        self.assertIn(b"\x1b[?1006;1000l", term.output)  # mouse reporting off
        tail = term.output_after_restore()
        self.assertTrue(tail, "the normal screen never came back")
        self.assertNotIn(b"\x1b[?1049h", tail)

    def test_title_screen_colour_questions_and_file_type_menu(self):
        t = self.start(LXGEN)
        self.assertEqual(t.text(1, 35, 10), "Presenting")
        self.assertEqual(t.colors(1, 35), NORMAL)
        box = ["╔" + "═" * 21 + "╗", "║ Lexitrail Generator ║", "╚" + "═" * 21 + "╝"]
        for row, line in zip((3, 4, 5), box):
            self.assertEqual(t.text(row, 27, 25), " " + line + " ")
            self.assertEqual(t.colors(row, 28), LINK)
        self.assertEqual(t.text(7, 34, 11), "Version 5.6")
        self.assertEqual(t.colors(7, 34), LINK)
        self.assertEqual(t.text(22, 23, 35), "Do you have a color monitor (Y/N)? ")
        self.assertEqual(t.colors(22, 23), MESSAGE)
        self.assertEqual(t.cursor(), (22, 58, True))

        t.send("y")
        self.assertEqual(t.text(5, 27, 28), "Normal text looks like this.")
        self.assertEqual(t.colors(5, 27), NORMAL)
        self.assertEqual(t.text(7, 28, 26), "Link words look like this.")
        self.assertEqual(t.colors(7, 28), LINK)
        self.assertEqual(t.text(9, 31, 18), "Is this OK (Y/N)? ")
        self.assertEqual(t.cursor(), (9, 49, True))

        t.send("y")
        menu = {8: (28, "Select file type to load:"), 10: (30, "1) New text file"),
                11: (30, "2) Existing Lexitrail file"), 12: (30, "3) Encoded text file"),
                14: (30, "File type?")}
        for row in range(1, 26):
            col, text = menu.get(row, (1, ""))
            self.assertEqual(t.row(row), " " * (col - 1) + text, row)
        self.assertEqual(t.cursor(), (14, 41, True))

        # Other keys, a function key's escape sequence included, are ignored without a sound.
        before, start = t.cells(), len(t.output)
        for key in ("4", "0", "x", F1, "\r", DOWN):
            t.send(key)
            self.assertEqual(t.cells(), before, repr(key))
        self.assertNotIn(b"\x07", t.output[start:])

        t.send("2")  # no control file here: the message stays on the shell's screen
        status = t.wait_exit()
        self.assertTrue(os.WIFEXITED(status), status)
        self.assertEqual(t.modes(), t.shell_modes)
        self.assertIn(b"No Lexitrail files found. Program aborting.\r\n",
                      t.output_after_restore())

    def test_with_unsaved_changes_the_too_small_message_asks_to_enlarge_first(self):
        self.write("notes.txt", crlf(document_lines(b"See the chapter on printers.")))
        t = self.start(LXGEN)
        for key in ("y", "y", "1", "notes.txt\r"):
            t.send(key)
        t.resize(20, 70)
        self.assertIn("press Q to quit.", t.row(2))
        # A link marked: the document now holds work that is not saved.
        t.resize(25, 80)
        self.send_all(t, DOWN * 2 + RIGHT * 10)
        t.send("m")
        t.send("\r")
        t.send(PGDN)
        self.send_all(t, DOWN * 13)
        t.send("m")
        self.assert_link_word(t, 3, 11, 11)
        t.resize(20, 70)
        self.assertEqual(t.row(1) + " " + t.row(2),
                         "Lexitrail needs a terminal of 80 x 25; this one is 70 x 20. "
                         "Please enlarge it first: there are unsaved changes.")
        t.send("q")
        self.assertFalse(t.exited())
        t.resize(25, 80)
        self.assert_link_word(t, 3, 11, 11)
        self.assert_command_line(t)

    def test_declining_the_rewrite_leaves_the_file_untouched(self):
        self.write("draft.txt", b"one\ttwo\r\n")
        t = self.start(LXGEN)
        for key in ("y", "y", "1", "draft.txt\r"):
            t.send(key)
        self.assertEqual(t.row(4).strip(), "ATTENTION")
        t.send("n")
        t.wait_exit()
        self.assertEqual(t.modes(), t.shell_modes)
        self.assertIn(b"Program ending to allow manual reformatting of file.\r\n",
                      t.output_after_restore())
        self.assertEqual(self.read("draft.txt"), b"one\ttwo\r\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["draft.txt"])

    def test_authoring_round_trip_then_lxread_follows_the_link(self):
        original = crlf(document_lines(b"See\tthe chapter on printers."))
        self.write("notes.txt", original)
        t = self.start(LXGEN)
        for key in ("y", "y", "1"):
            t.send(key)
        self.assertEqual(t.row(1).strip(), "Files on disk are:")
        self.assertEqual(t.row(3), "notes.txt")
        self.assertEqual(t.row(4), "File name?")
        self.assertEqual(t.cursor(), (4, 12, True))

        start = len(t.output)
        t.send("notes.txt\r")  # line 3 holds a tab
        self.assertIn(b"\x07", t.output[start:])
        self.assertEqual(t.row(4).strip(), "ATTENTION")
        self.assertEqual(t.row(6).strip(), "The file NOTES.TXT needs to be modified")
        self.assertEqual(t.row(12), "    save your original text file as NOTES.BAK.")
        self.assertEqual(t.text(14, 15, 50), "Do you want Lexitrail Generator to do this (Y/N)? ")
        t.send("y")
        self.assertEqual(t.row(1), "Number of spaces to replace a TAB character with (default=3)?")
        t.send("\r")
        t.send("\r")
        self.assertEqual(t.row(3), "Number of spaces in right margin (default=1)?")
        t.send("\r")

        # The editor shows the rewritten text; the original bytes are kept in the backup.
        self.assertEqual(t.row(1), "Lexitrail notes")
        self.assertEqual(t.row(3), "See   the chapter on printers.")
        self.assertEqual(t.row(24), "line 24")
        self.assert_command_line(t)
        self.assertEqual(t.cursor(), (1, 1, True))
        self.assertEqual(self.read("NOTES.BAK"), original)
        rewritten = document_lines(b"See   the chapter on printers.")
        self.assertEqual(self.read("notes.txt"), crlf(rewritten))

        # Mark "chapter" (columns 11 to 17 of line 3).
        self.send_all(t, DOWN * 2 + RIGHT * 10)
        self.assertEqual(t.cursor(), (3, 11, True))
        t.send("m")
        self.assertEqual(t.row(25).strip(), "Use cursor key to mark, then press ENTER.")
        self.assert_link_word(t, 3, 11, 11)
        self.send_all(t, RIGHT * 6)
        self.assertEqual(t.cursor(), (3, 17, True))
        self.assert_link_word(t, 3, 11, 17)
        t.send("\r")
        self.assertEqual(t.row(25).strip(), "Move cursor to destination line and press <M>.")

        # The destination, line 30: a page down puts line 17 on row 1, line 30 on row 14.
        t.send(PGDN)
        self.assertEqual(t.row(1), "line 17")
        self.assertEqual(t.row(25).strip(), "Move cursor to destination line and press <M>.")
        self.send_all(t, DOWN * 13)
        self.assertEqual(t.cursor(), (14, 1, True))
        self.assertEqual(t.row(14), "Printers are here.")
        t.send("m")
        self.assertEqual(t.row(1), "Lexitrail notes")
        self.assert_link_word(t, 3, 11, 17)
        self.assert_command_line(t)
        self.assertEqual(t.cursor(), (1, 1, True))

        self.send_all(t, DOWN * 2)
        t.send("d")
        self.assertEqual(t.row(25).strip(),
                         "Control file saved. Save encoded text file also (Y/N)?")
        t.send("y")
        self.assert_command_line(t)
        self.assertEqual(t.cursor(), (3, 1, True))  # where it was before the save

        self.assertEqual(self.read("notes.LXF"),
                         b"NOTES.TXT\r\n40\r\n1\r\n" + b"3\r\n11\r\n17\r\n29\r\n")
        encoded = list(rewritten)
        encoded[2] = b"See   the \x01\x84\x83chapter\x7f on printers."
        encoded[29] = b"\x02\x84\x83Printers are here."
        self.assertEqual(self.read("notes.ETF"), crlf(encoded))

        t.send("q")  # saved: nothing to ask
        self.assert_ended_cleanly(t)

        r = self.start(LXREAD, "notes")
        r.send("y")
        r.send("y")
        self.assertEqual(r.row(3), "See   the chapter on printers.")
        self.assert_link_word(r, 3, 11, 17)
        self.send_all(r, DOWN * 2 + RIGHT * 16)  # the word's last column
        r.send("j")
        self.assertEqual(r.row(1), "Printers are here.")
        self.assertEqual(r.row(11), "line 40")
        r.send("b")
        self.assertEqual(r.row(1), "Lexitrail notes")
        self.assert_link_word(r, 3, 11, 17)
        r.send("q")
        self.assert_ended_cleanly(r)

    def test_mouse_scrolling_and_search_then_the_terminal_is_given_back(self):
        self.write("NOTES.TXT", crlf(document_lines(b"See the chapter on printers.")))
        self.write("NOTES.LXF", b"NOTES.TXT\r\n40\r\n1\r\n3\r\n9\r\n15\r\n29\r\n")
        t = self.start(LXGEN, "notes")
        t.send("y")
        t.send("y")
        self.assertEqual(t.row(3), "See the chapter on printers.")
        self.assert_link_word(t, 3, 9, 15)
        self.assert_command_line(t)
        first_page = t.cells()

        t.click(3, 10)  # a left click on the link word follows it
        self.assertEqual(t.row(1), "Printers are here.")
        self.assertEqual(t.row(12), "")
        self.assertEqual(t.cursor(), (1, 1, True))
        self.assert_command_line(t, back_usable=True)
        t.click(10, 40, button=2)  # the right button goes back
        self.assertEqual(t.cells(), first_page)

        t.click(5, 3)  # on no link word: only the cursor moves
        self.assertEqual(t.cells(), first_page)
        self.assertEqual(t.cursor(), (5, 3, True))

        # Down past row 24 scrolls by one line: row 25 stays, the link word moves with its line.
        self.send_all(t, DOWN * 20)
        self.assertEqual(t.cursor(), (24, 3, True))
        self.assertEqual(t.row(1), "")
        self.assertEqual(t.row(2), "See the chapter on printers.")
        self.assert_link_word(t, 2, 9, 15)
        self.assertEqual(t.row(24), "line 25")
        self.assert_command_line(t)

        t.click(25, 76)  # "PgDn" on the command line
        self.assertEqual(t.row(1), "line 17")
        self.assertEqual(t.row(24), "line 40")

        # A found line goes to row 1, the cursor onto the match.
        t.send(HOME)
        t.send("s")
        self.assertEqual(t.row(25), "Word or phrase to search for?")
        t.send("printers\r")
        self.assertEqual(t.row(1), "See the chapter on printers.")
        self.assert_link_word(t, 1, 9, 15)
        self.assertEqual(t.row(24), "line 26")
        self.assertEqual(t.cursor(), (1, 20, True))
        self.assert_command_line(t)
        t.send(HOME)
        self.assertEqual(t.cells(), first_page)

        t.send("q")
        self.assert_ended_cleanly(t)

    def test_a_program_link_runs_on_the_shells_screen_and_modes(self):
        lines = document_lines(b"See the chapter on printers.")
        lines[4] = b"Run SHOW.BAT now"
        self.write("NOTES.TXT", crlf(lines))
        self.write("NOTES.LXF", b"NOTES.TXT\r\n40\r\n1\r\n5\r\n5\r\n12\r\n4\r\n")  # its own line
        self.write("shell", b"#!/bin/sh\nstty -g > modes\nprintf '%s|' \"$@\" > args\n"
                   b"echo SHOW.BAT has run\n")
        os.chmod(self.path("shell"), 0o755)
        t = self.start(LXGEN, "notes", env={"COMSPEC": self.path("shell")})
        t.send("y")
        t.send("y")
        self.send_all(t, DOWN * 4 + RIGHT * 11)  # the word's last column
        t.send("j")
        self.assertIn("Run SHOW.BAT (Y/N)?", t.row(25))
        start = len(t.output)
        t.send("y")
        self.assertEqual(self.read("args"), b"-c|SHOW.BAT|")
        t.send("x")  # the pause after the program
        # The program wrote on the shell's screen, between leaving and re-entering lxgen's.
        run = bytes(t.output[start:])
        left, back = run.find(b"\x1b[?1049l"), run.rfind(b"\x1b[?1049h")
        self.assertTrue(0 <= left < run.find(b"SHOW.BAT has run") < back, run)
        self.assertTrue(run.find(b"SHOW.BAT has run") < run.find(b"Press any key") < back, run)
        # The same page again, the terminal in program mode again.
        self.assertEqual(t.row(5), "Run SHOW.BAT now")
        self.assert_link_word(t, 5, 5, 12)
        self.assert_command_line(t)
        self.assertEqual(t.cursor(), (1, 1, True))
        self.assertNotEqual(t.modes(), t.shell_modes)
        t.send(DOWN)
        self.assertEqual(t.cursor(), (2, 1, True))

        t.send("q")
        self.assert_ended_cleanly(t)
        # The program saw the terminal as the shell has it.
        shell = subprocess.run(["stty", "-g"], stdin=t.slave, capture_output=True, check=True)
        self.assertEqual(self.read("modes"), shell.stdout)


if __name__ == "__main__":
    unittest.main()
