"""Hostile documents. A document travels (a tarball, a clone, an attachment), and everything in it
is outside input: nothing it names may write, publish or print where it should not, and none of
its bytes may reach the terminal as a control. Each row of the table below builds one attack the
way someone else's document would carry it, runs the built programs on it as a user would (the
commands with no terminal, the screens in a pseudo-terminal), and checks that the attack does
nothing."""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

BUILD = lexiterm.build_dir()
LXGEN = os.path.join(BUILD, "lxgen")
LXREAD = os.path.join(BUILD, "lxread")
# Escape sequences a terminal acts on: CSI and OSC, in their 7-bit and 8-bit forms, and BEL.
CONTROL_BYTES = re.compile(rb"[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\x9b|\x9d")


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


def control_file(text_name, line_count, links=()):
    numbers = [line_count, len(links)] + [n for link in links for n in link]
    return crlf(text_name, *(b"%d" % n for n in numbers))


class Work:
    """A folder for one attack, and the programs run in it."""

    def __init__(self, case, root):
        self.case = case
        self.root = root

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def write(self, name, data, mode=None):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)
        if mode is not None:
            os.chmod(self.path(name), mode)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run(self, program, *arguments, cwd=None, timeout=60):
        return subprocess.run([program, *arguments], cwd=cwd or self.root,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                              start_new_session=True, check=False)

    def terminal(self, *argv, cwd=None, env=None):
        t = lexiterm.Terminal(list(argv), cwd or self.root,
                              {"LXCOLORS": "15,0,11,0", **(env or {})})
        self.case.addCleanup(t.kill)
        t.wait_idle()
        return t

    def assert_no_controls(self, *outputs):
        for output in outputs:
            self.case.assertIsNone(CONTROL_BYTES.search(output), output)


# --- Writes outside the document's folder


VICTIM = b"#!/bin/sh\necho mine\n"


def text_name_leads_out(w):
    """X.LXF names sub/../../victim.sh and ships a sub/.ETF; another names the victim by its
    absolute path: --decode and choice 3 overwrote it, exec bit kept."""
    w.write("victim.sh", VICTIM, mode=0o755)
    w.write("doc/sub/.ETF", crlf(b"planted", b"lines"))
    w.write("doc/victim.ETF", crlf(b"planted", b"lines"))
    for name in (b"sub/../../victim.sh", w.path("victim.sh").encode()):
        w.write("doc/X.LXF", control_file(name, 1))
        # Older than the encoded file, so that nothing but the name stands in the way.
        for old in ("victim.sh", "doc/X.LXF"):
            os.utime(w.path(old), (1, 1))
        done = w.run(LXGEN, "--decode", "X.ETF", cwd=w.path("doc"))
        w.case.assertEqual(done.returncode, 1, done.stderr)
        w.case.assertIn(b"X.LXF:1:1: " + w.path("victim.sh").encode() +
                        b" is outside the document's folder", done.stderr)
        w.case.assertEqual(w.read("victim.sh"), VICTIM)
        w.case.assertEqual(w.read("doc/X.LXF"), control_file(name, 1))
    # The one encoded file listed is converted at once.
    os.remove(w.path("doc/victim.ETF"))
    w.write("doc/X.ETF", crlf(b"listed"))
    t = w.terminal(LXGEN, cwd=w.path("doc"))
    t.send("3")
    # The rows one after the other: the question runs over a row's end.
    w.case.assertIn(w.path("victim.sh") + " is outside the document's folder. Write it anyway (Y/N)?",
                    "".join(t.screen.display), t.dump())
    t.send("n")
    w.case.assertIn("Select file type to load:", t.dump())
    w.case.assertEqual(w.read("victim.sh"), VICTIM)


def same_name_in_the_current_directory(w):
    """Run from a folder holding a DOC.TXT and a PIC.PCX of its own, a document elsewhere showed
    and published those in place of its own."""
    shutil.copy(os.path.join(lexiterm.source_dir(), "examples", "PICTURE.PCX"), w.path("PIC.PCX"))
    w.write("DOC.TXT", crlf(b"not the document's text", b"line 2"))
    w.write("doc/DOC.TXT", crlf(b"the document's own text", b"line 2"))
    w.write("doc/DOC.LXF", control_file(b"DOC.TXT", 2))
    done = w.run(LXGEN, "--html", "doc/DOC", "out")
    w.case.assertEqual(done.returncode, 0, done.stderr)
    with open(w.path("out/index.html"), "rb") as f:
        w.case.assertIn(b"the document's own text", f.read())
    done = w.run(LXREAD, "--print", "doc/DOC")
    w.case.assertIn(b"the document's own text", done.stdout)
    w.case.assertNotIn(b"not the document's", done.stdout)


def html_publishes_from_outside(w):
    """--html published a text named by its absolute path and a picture word ../x.PCX."""
    w.write("secret.txt", crlf(b"private words"))
    shutil.copy(os.path.join(lexiterm.source_dir(), "examples", "PICTURE.PCX"), w.path("X.PCX"))
    w.write("doc/ABS.LXF", control_file(w.path("secret.txt").encode(), 1))
    w.write("doc/pic.txt", crlf(b"../X.PCX here"))
    w.write("doc/PIC.LXF", control_file(b"pic.txt", 1, [(1, 1, 8, 0)]))
    done = w.run(LXGEN, "--html", "ABS", "out", cwd=w.path("doc"))
    w.case.assertEqual(done.returncode, 1)
    w.case.assertIn(b"outside the document's folder", done.stderr)
    w.case.assertFalse(os.path.exists(w.path("doc/out/index.html")))
    done = w.run(LXGEN, "--html", "PIC", "out", cwd=w.path("doc"))
    w.case.assertEqual(done.returncode, 1)
    w.case.assertIn(b"outside the document's folder", done.stderr)
    w.case.assertFalse(os.path.exists(w.path("doc/out/pictures/x.png")))
    done = w.run(LXGEN, "--html", "--outside", "PIC", "out", cwd=w.path("doc"))
    w.case.assertEqual(done.returncode, 0, done.stderr)
    w.case.assertTrue(os.path.exists(w.path("doc/out/pictures/x.png")))


# --- A file overwritten by its own document


def control_file_over_its_text(w):
    """A text named notes.lxf, choice 1 then D: its control file took its place, no backup."""
    text = crlf(b"Some words of mine", b"line 2")
    w.write("notes.lxf", text)
    t = w.terminal(LXGEN)
    t.send("1")
    t.send("notes.lxf\r")
    if "Start with no links" in t.dump():
        t.send("y")  # the text read as a control file seems to hold links
    w.case.assertIn("Some words of mine", t.row(1))
    t.send("d")
    w.case.assertIn("Cannot write", t.dump())
    t.send(" ")
    t.send("q")
    t.wait_exit()
    w.case.assertEqual(w.read("notes.lxf"), text)
    w.case.assertEqual(sorted(os.listdir(w.root)), ["notes.lxf"])


def encoded_file_over_its_text(w):
    """A text named DOC.ETF: --encode DOC wrote the encoded file over it."""
    text = crlf(b"my text", b"line 2")
    w.write("DOC.ETF", text)
    w.write("DOC.LXF", control_file(b"DOC.ETF", 2))
    done = w.run(LXGEN, "--encode", "DOC")
    w.case.assertEqual(done.returncode, 1)
    w.case.assertIn(b"DOC.ETF: cannot write: it is the text file", done.stderr)
    w.case.assertEqual(w.read("DOC.ETF"), text)


# --- Two files out of step


def control_file_cannot_follow(w):
    """The control file of a conversion cannot be written (a file size limit the text is under and
    the control file of 2000 links is over): the text used to have the new lines and the control
    file the old count."""
    codes = [bytes([n % 100 + 131, n // 100 + 131]) for n in range(2000)]
    lines = [b" ".join(b"\x01" + code + b"w\x7f" for code in codes[k:k + 10])
             for k in range(0, 2000, 10)]
    lines[0] = b"".join(b"\x02" + code for code in codes) + lines[0]
    w.write("DOC.ETF", crlf(*lines))
    old_text = crlf(b"old", b"text")
    w.write("DOC.TXT", old_text)
    w.write("DOC.LXF", control_file(b"DOC.TXT", 2))
    os.utime(w.path("DOC.TXT"), (1, 1))
    os.utime(w.path("DOC.LXF"), (1, 1))

    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (16384, 16384))

    done = subprocess.run([LXGEN, "--decode", "DOC.ETF"], cwd=w.root, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60, preexec_fn=limit, check=False)
    w.case.assertEqual(done.returncode, 1, done.stderr)
    w.case.assertIn(b"DOC.LXF", done.stderr)
    w.case.assertEqual(w.read("DOC.TXT"), old_text)
    w.case.assertEqual(w.read("DOC.LXF"), control_file(b"DOC.TXT", 2))
    w.case.assertEqual(temporary_files(w), [])
    done = w.run(LXGEN, "--decode", "DOC.ETF")
    w.case.assertEqual(done.returncode, 0, done.stderr)
    w.case.assertEqual(w.read("DOC.LXF").split(b"\r\n")[1:3], [b"200", b"2000"])


# --- Raw bytes to the terminal


def messages_copy_control_bytes(w):
    """--check, --html and --encode name a picture and a text whose names hold cursor movements,
    BEL and C1 controls; the findings come out as visible escapes, each on its own line."""
    w.write("DOC.TXT", crlf(b"See \x1b[2J\x1b[1;1H.PCX or \xc2\x9b2Jx.PCX here", b"line two"))
    w.write("DOC.LXF", control_file(b"DOC.TXT", 2, [(1, 5, 17, 0), (1, 22, 30, 0)]))
    w.write("GONE.LXF", control_file(b"\x07\x9b2J\x1b[A.TXT", 2))
    for arguments in (["--check", "DOC", "GONE"], ["--html", "DOC"], ["--html", "GONE"],
                      ["--encode", "GONE"]):
        done = w.run(LXGEN, *arguments)
        w.case.assertNotEqual(done.returncode, 0, arguments)
        w.assert_no_controls(done.stdout, done.stderr)
    findings = w.run(LXGEN, "--check", "DOC", "GONE").stdout.decode()
    w.case.assertIn("picture \\u009B2JX.PCX not found", findings)
    w.case.assertIn("\\x07\\x9B2J\\x1B[A.TXT", findings)


def osc52_in_a_name(w):
    """A text name that would set the clipboard through OSC 52."""
    w.write("DOC.LXF", control_file(b"\x1b]52;c;dG91Y2ggUFdORUQ=\x07.TXT", 2))
    for arguments in (["--check", "DOC"], ["--encode", "DOC"], ["--html", "DOC"]):
        done = w.run(LXGEN, *arguments)
        w.assert_no_controls(done.stdout, done.stderr)
        w.case.assertIn(b"\\x1B]52;c;", done.stdout + done.stderr)
    done = w.run(LXREAD, "--print", "DOC")
    w.assert_no_controls(done.stderr)


def run_question_hides_the_middle(w):
    """A program link whose word fills its line: the question used to show its two ends only, and
    Y ran the hidden middle."""
    word = b"VIEW.SH " + b"a" * 30 + b";touch PWNED;#" + b"b" * 27
    w.write("VIEW.SH", b"true\n")
    w.write("T.TXT", crlf(word, b"line 2"))
    w.write("T.LXF", control_file(b"T.TXT", 2, [(1, 1, len(word), 0)]))
    t = w.terminal(LXREAD, "T")
    t.send("j")
    asked = t.row(24) + t.row(25)
    w.case.assertIn(";touch PWNED;#", asked)
    w.case.assertEqual(asked, "Run sh ./VIEW.SH " + word[8:].decode() + " (Y/N)?")
    t.send("n")
    w.case.assertEqual(t.row(1), word.decode())
    w.case.assertFalse(os.path.exists(w.path("PWNED")))
    t.send("q")
    t.wait_exit()


def bidi_and_controls_on_the_page(w):
    """A UTF-8 text with a right-to-left override, ESC and a C1 CSI on a line: none reaches the
    terminal; the controls show as visible symbols in their own cells."""
    w.write("U.TXT", crlf("é \u202egnp.exe and \x1b[2J \u009b2J end".encode(), b"line 2"))
    w.write("U.LXF", control_file(b"U.TXT", 2))
    t = w.terminal(LXREAD, "U")
    w.case.assertNotIn("\u202e".encode(), bytes(t.output))
    w.case.assertNotIn(b"\xc2\x9b", bytes(t.output))
    w.case.assertNotIn(b"\x1b[2J end", bytes(t.output))
    w.case.assertEqual(t.row(1), "é gnp.exe and \u241b[2J \ufffd2J end")
    t.send("q")
    t.wait_exit()


# --- Planted links and special files


def planted_index_html_link(w):
    """The web edition's folder holds index.html as a link to a file elsewhere."""
    w.write("victim.txt", b"victim")
    w.write("doc/DOC.TXT", crlf(b"a text", b"line 2"))
    w.write("doc/DOC.LXF", control_file(b"DOC.TXT", 2))
    os.makedirs(w.path("doc/DOC-html"))
    os.symlink(w.path("victim.txt"), w.path("doc/DOC-html/index.html"))
    w.run(LXGEN, "--html", "DOC", cwd=w.path("doc"))
    w.case.assertEqual(w.read("victim.txt"), b"victim")


def planted_backup_link(w):
    """The backup name of a conversion is a link into another folder, to a private file."""
    w.write("other/secret", b"secret", mode=0o600)
    w.write("doc/DOC.TXT", crlf(b"old text", b"line 2"))
    w.write("doc/DOC.LXF", control_file(b"DOC.TXT", 2))
    w.write("doc/DOC.ETF", crlf(b"new text", b"line 2"))
    os.utime(w.path("doc/DOC.TXT"), (1, 1))
    os.symlink("../other/secret", w.path("doc/DOC.bfx"))
    done = w.run(LXGEN, "--decode", "DOC.ETF", cwd=w.path("doc"))
    w.case.assertEqual(done.returncode, 0, done.stderr)
    w.case.assertEqual(w.read("other/secret"), b"secret")
    w.case.assertEqual(os.stat(w.path("other/secret")).st_mode & 0o777, 0o600)
    w.case.assertFalse(os.path.islink(w.path("doc/DOC.bfx")))
    w.case.assertEqual(w.read("doc/DOC.bfx"), crlf(b"old text", b"line 2"))


def encoded_file_is_a_special_file(w):
    """The encoded file's name is a device node (a FIFO where nodes cannot be made)."""
    w.write("DOC.TXT", crlf(b"a text", b"line 2"))
    w.write("DOC.LXF", control_file(b"DOC.TXT", 2))
    try:
        os.mknod(w.path("DOC.ETF"), 0o666 | 0o020000, os.makedev(1, 3))
    except PermissionError:
        os.mkfifo(w.path("DOC.ETF"))
    done = w.run(LXGEN, "--encode", "DOC", timeout=20)
    w.case.assertEqual(done.returncode, 1)
    w.case.assertIn(b"DOC.ETF", done.stderr)
    w.case.assertFalse(os.path.isfile(w.path("DOC.ETF")))


# --- Crashes and hangs


def deep_folder_name(w):
    """A text name of 60,000 folders."""
    w.write("DOC.LXF", control_file(b"a/" * 60000 + b"T.TXT", 2))
    for program, arguments in ((LXGEN, ["--check", "DOC"]), (LXREAD, ["--print", "DOC"]),
                               (LXGEN, ["--encode", "DOC"])):
        done = w.run(program, *arguments)
        w.case.assertEqual(done.returncode, 1, (arguments, done.returncode))
        w.case.assertIn(b"T.TXT", done.stdout + done.stderr)
    t = w.terminal(LXREAD, "DOC")
    t.send(" ")
    status = t.wait_exit()
    w.case.assertTrue(os.WIFEXITED(status), status)
    w.case.assertEqual(t.modes(), t.shell_modes)


def huge_cell_size(w):
    """Whatever answers the start-up queries claims a cell of 1000 x 2000 pixels, and the document
    shows a picture as sixels: one picture of billions of pixels used to be allocated."""
    shutil.copy(os.path.join(lexiterm.source_dir(), "examples", "PICTURE.PCX"), w.root)
    w.write("P.TXT", crlf(b"PICTURE.PCX", b"line 2"))
    w.write("P.LXF", control_file(b"P.TXT", 2, [(1, 1, 11, 1)]))
    t = lexiterm.Terminal([LXREAD, "P"], w.root, {"LXCOLORS": "15,0,11,0"})
    w.case.addCleanup(t.kill)
    t._write(b"\x1b[6;2000;1000t\x1b[?62;4c")  # read among the answers to the queries
    t.wait_idle()
    t.send("j")
    w.case.assertFalse(t.exited(), t.dump())
    t.send(" ")
    w.case.assertEqual(t.row(1), "PICTURE.PCX")
    t.send("q")
    w.case.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)


def combining_marks_wrap_a_column(w):
    """32,764 combining marks put a page link's word past byte 65,536; counted in 16 bits, its
    bytes wrapped round onto the RUN.SH at the line's start, and J asked to run that."""
    w.write("RUN.SH", b"touch PWNED\n")
    line = b"RUN.SH x" + "\u0301".encode() * 32764 + b"page here"
    w.write("U.TXT", crlf(b"first", line, b"last"))
    w.write("U.LXF", control_file(b"U.TXT", 3, [(2, 9, 14, 1)]))
    t = w.terminal(LXREAD, "U")
    t.send("\x1bOB" + "\x1bOC" * 8)
    t.send("j")
    w.case.assertNotIn("Run", t.row(25))
    t.send("y")
    w.case.assertFalse(os.path.exists(w.path("PWNED")))
    w.case.assertTrue(t.row(1).startswith("RUN.SH x") and t.row(1).endswith("page here"))
    t.send("q")
    t.wait_exit()


def long_encoded_line(w):
    """An encoded line of 40 MB holding 2000 link words: refusing it took 20 s of quadratic work
    (the speed is measured by bench/run; here, that it is refused and nothing changes)."""
    codes = [bytes([n % 100 + 131, n // 100 + 131]) for n in range(1, 2001)]
    line = b"".join(b"x" * 20000 + b"\x01" + code + b"word\x7f" for code in codes)
    destinations = b"".join(b"\x02" + code for code in codes)
    w.write("DOC.ETF", line + b"\r\n" + destinations + b"\r\n")
    w.write("DOC.TXT", crlf(b"a", b"b"))
    w.write("DOC.LXF", control_file(b"DOC.TXT", 2))
    os.utime(w.path("DOC.TXT"), (1, 1))
    done = w.run(LXGEN, "--decode", "DOC.ETF")
    w.case.assertEqual(done.returncode, 1)
    w.case.assertIn(b"DOC.ETF:1:", done.stderr)
    w.case.assertEqual(w.read("DOC.TXT"), crlf(b"a", b"b"))
    w.case.assertEqual(w.read("DOC.LXF"), control_file(b"DOC.TXT", 2))


def picture_is_a_fifo(w):
    """A picture link names a FIFO: opening it waited for a writer for ever."""
    os.mkfifo(w.path("VIEW.PCX"))
    w.write("P.TXT", crlf(b"VIEW.PCX", b"line 2"))
    w.write("P.LXF", control_file(b"P.TXT", 2, [(1, 1, 8, 1)]))
    t = w.terminal(LXREAD, "P")
    t.send("j")
    w.case.assertIn("VIEW.PCX", t.dump())
    t.send(" ")
    w.case.assertEqual(t.row(1), "VIEW.PCX")
    t.send("q")
    w.case.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)


# --- Signals

BIG_TEXT = b"".join(b"Line %d of a text long enough to take a while\r\n" % n
                    for n in range(1, 400001))
OLD_ENCODED = b"the old encoded file\r\n"


def big_document(w):
    w.write("DOC.TXT", BIG_TEXT)
    w.write("DOC.LXF", control_file(b"DOC.TXT", 400000))
    w.write("DOC.ETF", OLD_ENCODED)


def temporary_files(w):
    return [n for n in os.listdir(w.root) if n.startswith(".lexi-save-")]


def caught_saving(w, ended):
    """Waits for the save's temporary file: True once it is there, False when the save finished
    before it was seen (a busy machine can let a whole save slip by) or the program ended."""
    deadline = time.monotonic() + 30
    while not temporary_files(w):
        if time.monotonic() > deadline:
            w.case.fail("the save never started")
        if ended():
            return False
        if os.path.getsize(w.path("DOC.ETF")) == len(BIG_TEXT) and not temporary_files(w):
            return False
        time.sleep(0.0005)
    return True


def start_saving(w, env=None):
    """lxgen on the big document, asked to save the encoded copy; returns once that save has its
    temporary file."""
    t = w.terminal(LXGEN, "DOC", env=env)
    for _ in range(10):
        w.write("DOC.ETF", OLD_ENCODED)
        t.send("d")
        t.send("y", settle=False)
        if caught_saving(w, t.exited):
            return t
        w.case.assertFalse(t.exited(), t.dump())
        t.wait_idle()
    w.case.fail("no save was caught under way")


def assert_restored(w, t):
    w.case.assertEqual(t.modes(), t.shell_modes)
    tail = t.output_after_restore()
    w.case.assertTrue(tail, "the normal screen never came back")
    w.case.assertNotIn(b"\x1b[?1049h", tail)
    w.case.assertNotIn(b"\x1b[?1000h", tail)


def other_ending_signals(w):
    """Signals other than SIGTERM, SIGHUP and SIGINT that end a process by default, sent during a
    save: each used to leave the terminal raw on the alternate screen and the temporary file."""
    big_document(w)
    for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                signal.SIGRTMIN + 3):
        w.write("DOC.ETF", OLD_ENCODED)
        t = start_saving(w)
        os.kill(t.pid, sig)
        status = t.wait_exit()
        w.case.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == sig, (sig, status))
        w.case.assertIn(w.read("DOC.ETF"), (OLD_ENCODED, BIG_TEXT))
        w.case.assertEqual(temporary_files(w), [])
        assert_restored(w, t)


def file_size_limit(w):
    """ulimit -f below the size of the encoded file: SIGXFSZ used to end lxgen mid-save."""
    big_document(w)
    # The snapshot of the text is kept already, so that the save rewrites only its header and
    # the encoded file is the first file too large.
    subprocess.run([LXGEN, "--relink", "DOC", "DOC.TXT"], cwd=w.root, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    # Python ignores SIGXFSZ and a child would inherit that: lxgen gets the default, as from a
    # shell.
    old = resource.getrlimit(resource.RLIMIT_FSIZE)
    old_action = signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, old[1]))
    try:
        t = w.terminal(LXGEN, "DOC")
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, old)
        signal.signal(signal.SIGXFSZ, old_action)
    t.send("d")
    t.send("y")
    w.case.assertIn("Cannot write DOC.ETF", t.row(24))
    w.case.assertIn("Press space bar to try again, Esc to go back.", t.row(25))
    t.send("\x1b")
    w.case.assertEqual(temporary_files(w), [])
    w.case.assertEqual(w.read("DOC.ETF"), OLD_ENCODED)
    w.case.assertIn("Cannot write DOC.ETF", t.row(25))
    t.send("q")
    w.case.assertEqual(os.WEXITSTATUS(t.wait_exit()), 0)
    assert_restored(w, t)


def command_killed_while_saving(w):
    """lxgen --encode (no terminal) ended by SIGTERM, SIGINT or SIGHUP part-way."""
    big_document(w)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        for _ in range(10):
            w.write("DOC.ETF", OLD_ENCODED)
            command = subprocess.Popen([LXGEN, "--encode", "DOC"], cwd=w.root,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                if caught_saving(w, lambda: command.poll() is not None):
                    command.send_signal(sig)
                command.wait(timeout=30)
            finally:
                if command.poll() is None:
                    command.kill()
            if command.returncode != 0:
                break
        w.case.assertEqual(command.returncode, -sig)
        w.case.assertEqual(temporary_files(w), [])
        w.case.assertIn(w.read("DOC.ETF"), (OLD_ENCODED, BIG_TEXT))


# --- Privacy


def private_text(w):
    """A text of mode 0600: the encoded file, the web edition and the snapshot made from it were
    readable by everyone."""
    w.write("DOC.TXT", crlf(b"private words", b"line 2"), mode=0o600)
    w.write("DOC.LXF", control_file(b"DOC.TXT", 2))
    old_mask = os.umask(0o022)
    try:
        done = w.run(LXGEN, "--encode", "DOC")
        w.case.assertEqual(done.returncode, 0, done.stderr)
        w.case.assertEqual(os.stat(w.path("DOC.ETF")).st_mode & 0o777, 0o600)
        done = w.run(LXGEN, "--html", "DOC")
        w.case.assertEqual(done.returncode, 0, done.stderr)
        for made in ("DOC-html", "DOC-html/index.html"):
            w.case.assertEqual(os.stat(w.path(made)).st_mode & 0o077, 0, made)
        w.write("DOC.ETF", crlf(b"new private words", b"line 2"))
        done = w.run(LXGEN, "--decode", "--force", "DOC.ETF")
        w.case.assertEqual(done.returncode, 0, done.stderr)
        for made in ("DOC.TXT", "DOC.bfx", "DOC.LXS"):
            w.case.assertEqual(os.stat(w.path(made)).st_mode & 0o077, 0, made)
        os.remove(w.path("DOC.ETF"))
        t = w.terminal(LXGEN, "DOC")
        t.send("d")
        t.send("y")
        t.send("q")
        t.wait_exit()
        w.case.assertEqual(os.stat(w.path("DOC.ETF")).st_mode & 0o777, 0o600)
    finally:
        os.umask(old_mask)


ATTACKS = [
    ("a text name leading out of the folder (sub/../../victim.sh, an absolute name)",
     text_name_leads_out),
    ("a file of the same name in the current directory stands in for the document's",
     same_name_in_the_current_directory),
    ("--html publishes an absolute text name and ../x.PCX", html_publishes_from_outside),
    ("a text named notes.lxf is overwritten by its control file", control_file_over_its_text),
    ("a text named DOC.ETF is overwritten by --encode DOC", encoded_file_over_its_text),
    ("the control file of a conversion cannot be written", control_file_cannot_follow),
    ("a text of mode 0600 gets an .ETF of mode 0644", private_text),
    ("SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and the real-time signals leave the terminal raw",
     other_ending_signals),
    ("SIGXFSZ from ulimit -f ends lxgen mid-save", file_size_limit),
    ("lxgen --encode killed by SIGTERM leaves its temporary file", command_killed_while_saving),
    ("DIR/index.html is a link to a file elsewhere", planted_index_html_link),
    ("a backup link into another folder", planted_backup_link),
    ("an encoded file that is a device node", encoded_file_is_a_special_file),
    ("a text name of 60,000 folders", deep_folder_name),
    ("a picture name that is a FIFO", picture_is_a_fifo),
    ("a terminal answer of a huge cell size", huge_cell_size),
    ("32,765 combining marks wrap a 16-bit column", combining_marks_wrap_a_column),
    ("an encoded line of 40 MB with 2000 links", long_encoded_line),
    ("--check, --html and --encode messages copy ESC, BEL and C1 bytes", messages_copy_control_bytes),
    ("an OSC 52 sequence in a name reaches the terminal", osc52_in_a_name),
    ("the Run question cuts the middle out of a long command", run_question_hides_the_middle),
    ("U+202E and controls of a line reach the terminal", bidi_and_controls_on_the_page),
]


class HostileDocuments(unittest.TestCase):
    def test_every_attack_does_nothing(self):
        for name, attack in ATTACKS:
            with self.subTest(attack=name):
                root = tempfile.mkdtemp(prefix="lexi-hostile-")
                try:
                    attack(Work(self, root))
                finally:
                    shutil.rmtree(root, True)


if __name__ == "__main__":
    unittest.main()
