"""A program in a pseudo-terminal of 80 x 25, its output fed to a terminal emulator (pyte).

The harness knows when the program has finished reacting to what was typed without sleeping: the
program has taken every byte (nothing pending on the terminal side), all its output has been read
(nothing pending on our side), and it sits in a read or an endless poll on its standard input.

pyte turns the bright colours (SGR 90-97) into bold and knows no blink, so the colours are tracked
here by our own SGR handler, which keeps ANSI colour numbers and stores blink in pyte's italics
field (the programs never ask for italics).
"""

import errno
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

import pyte

ROWS, COLS = 25, 80
# ANSI colour number -> PC colour number (PC 1 blue is ANSI 4, PC 4 red is ANSI 1, ...).
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
TIMEOUT = 20.0


def build_dir():
    return os.environ.get("LEXI_BUILD_DIR") or os.path.join(source_dir(), "build")


def source_dir():
    return os.environ.get("LEXI_SOURCE_DIR") or os.path.dirname(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sample_folder(case):
    """A fresh folder holding the sample document (GUIDE), removed when the test case ends."""
    folder = tempfile.mkdtemp(prefix="lexiterm-")
    case.addCleanup(shutil.rmtree, folder, True)
    examples = os.path.join(source_dir(), "examples")
    for name in ("GUIDE.LXF", "GUIDE.TXT"):
        shutil.copy(os.path.join(examples, name), folder)
    return folder


def pc_color(ansi):
    return PC_OF_ANSI[ansi & 7] + (ansi & 8)


def _syscall_of(pid):
    """(number, arguments) of the system call the process sleeps in, or None while it runs."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return None
    if len(fields) < 7 or not fields[0].isdigit():
        return None
    return int(fields[0]), [int(x, 16) for x in fields[1:7]]


def _sleeping_syscall(pid, deadline):
    """Waits until the process sleeps in one system call and returns it; a call seen unchanged a
    few times in a row is the one it sleeps in."""
    seen, same = None, 0
    while time.monotonic() < deadline:
        now = _syscall_of(pid)
        same = same + 1 if now is not None and now == seen else 0
        seen = now
        if same >= 5:
            return now
        time.sleep(0.002)
    raise AssertionError("calibration: the helper process did not sleep")


_WAITS = None


def _input_waits():
    """How this machine's C library waits for input without a timeout, learnt by watching a
    helper process wait in the same calls the programs make, so that nothing depends on the
    processor's system call numbers: {number: (argument index, value meaning "no timeout")} and
    the number of read(2) (whose first argument is the descriptor)."""
    global _WAITS
    if _WAITS is not None:
        return _WAITS
    waits = {}
    read_end, write_end = os.pipe()
    ready_end, ready_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            poller = select.poll()
            poller.register(read_end, select.POLLIN)
            os.write(ready_write, b"r")
            os.read(read_end, 1)
            os.write(ready_write, b"p")
            poller.poll()  # poll(2) or ppoll(2) with no timeout
            os.read(read_end, 1)
            os.write(ready_write, b"s")
            select.select([read_end], [], [])  # select(2) or pselect6(2) with no timeout
        finally:
            os._exit(0)
    try:
        deadline = time.monotonic() + TIMEOUT
        os.read(ready_end, 1)
        read_number, read_args = _sleeping_syscall(pid, deadline)
        os.write(write_end, b"x")
        os.read(ready_end, 1)
        poll_number, poll_args = _sleeping_syscall(pid, deadline)
        # poll(2) holds the timeout -1 in its third argument, ppoll(2) a null timespec pointer.
        waits[poll_number] = (2, poll_args[2])
        os.write(write_end, b"x")
        os.read(ready_end, 1)
        select_number, select_args = _sleeping_syscall(pid, deadline)
        waits[select_number] = (4, select_args[4])
        os.write(write_end, b"x")
    finally:
        os.waitpid(pid, 0)
        for fd in (read_end, write_end, ready_end, ready_write):
            os.close(fd)
    if read_args[0] != read_end:
        raise AssertionError("calibration: read(2) not recognised")
    _WAITS = (read_number, waits)
    return _WAITS


# A shell's job control in miniature: runs the program as the foreground job in its own process
# group, says "[stopped]" when the program stops, and continues it in the foreground ("fg") on the
# next key typed.
JOB_SHELL = r"""
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    os.execv(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)  # as the child does itself; it may have run its program already
except PermissionError:
    pass
os.tcsetpgrp(0, pid)
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 1)
    os.tcsetpgrp(0, os.getpgrp())
    os.write(1, b"[stopped]\r\n")
    os.read(0, 1)
    os.tcsetpgrp(0, pid)
    os.killpg(pid, signal.SIGCONT)
"""



def start_in_job_shell(argv, cwd, env=None, rows=ROWS, cols=COLS):
    """The program as the foreground job of JOB_SHELL; the harness watches the program itself."""
    t = Terminal([sys.executable, "-c", JOB_SHELL] + list(argv), cwd, env, rows, cols)
    deadline = time.monotonic() + TIMEOUT
    children = ""
    while not children:
        if time.monotonic() > deadline or t.exited():
            raise AssertionError("the job shell did not start the program:\n" + t.dump())
        with open("/proc/%d/task/%d/children" % (t.pid, t.pid)) as f:
            children = f.read().split()
    t.watch = int(children[0])
    return t


class PcScreen(pyte.Screen):
    """A pyte screen that keeps ANSI colour numbers 0-15 and blink, and answers queries."""

    def __init__(self, cols, rows, answer):
        super().__init__(cols, rows)
        self._answer = answer
        self._sgr = {"fg": 7, "bg": 0, "bold": False, "blink": False, "reverse": False}
        self._last_drawn = ""

    def draw(self, data):
        super().draw(data)
        if data:
            self._last_drawn = data[-1]

    def repeat_character(self, count=1, *_, **__):
        if self._last_drawn:
            self.draw(self._last_drawn * max(count, 1))

    def scroll_up(self, count=None, *rest, private=False):
        """SU (CSI n S): the scrolling region moves up n lines."""
        if not rest and not private:
            self._scroll_region(count or 1)

    def scroll_down(self, count=None, *rest, private=False):
        """SD (CSI n T; with five parameters it is xterm's mouse highlighting, not a scroll)."""
        if not rest and not private:
            self._scroll_region(-(count or 1))

    def _scroll_region(self, amount):
        """Moves the lines of the scrolling region by amount (up when positive); the lines that
        come in are blank in the current colours, as an xterm fills them (back colour erase)."""
        top, bottom = self.margins or (0, self.lines - 1)
        rows = [self.buffer[y] for y in range(top, bottom + 1)]
        for i in range(len(rows)):
            if 0 <= i + amount < len(rows):
                self.buffer[top + i] = rows[i + amount]
            else:
                blank = pyte.screens.StaticDefaultDict(self.default_char)
                for x in range(self.columns):
                    blank[x] = self.cursor.attrs
                self.buffer[top + i] = blank
        self.dirty.update(range(top, bottom + 1))

    def write_process_input(self, data):
        self._answer(data)

    def select_graphic_rendition(self, *attrs, private=False):
        if private:
            return
        attrs = list(attrs) or [0]
        state = self._sgr
        i = 0
        while i < len(attrs):
            a = attrs[i]
            if a == 0:
                state.update(fg=7, bg=0, bold=False, blink=False, reverse=False)
            elif a == 1:
                state["bold"] = True
            elif a == 22:
                state["bold"] = False
            elif a in (5, 6):
                state["blink"] = True
            elif a == 25:
                state["blink"] = False
            elif a == 7:
                state["reverse"] = True
            elif a == 27:
                state["reverse"] = False
            elif 30 <= a <= 37:
                state["fg"] = a - 30
            elif 90 <= a <= 97:
                state["fg"] = a - 90 + 8
            elif a == 39:
                state["fg"] = 7
            elif 40 <= a <= 47:
                state["bg"] = a - 40
            elif 100 <= a <= 107:
                state["bg"] = a - 100 + 8
            elif a == 49:
                state["bg"] = 0
            elif a in (38, 48) and i + 2 < len(attrs) and attrs[i + 1] == 5:
                state["fg" if a == 38 else "bg"] = attrs[i + 2]
                i += 2
            elif a in (38, 48) and i + 4 < len(attrs) and attrs[i + 1] == 2:
                state["fg" if a == 38 else "bg"] = "rgb(%d,%d,%d)" % tuple(attrs[i + 2:i + 5])
                i += 4
            i += 1
        self.cursor.attrs = self.cursor.attrs._replace(
            fg=str(state["fg"]), bg=str(state["bg"]), bold=state["bold"],
            italics=state["blink"], reverse=state["reverse"])


class PcStream(pyte.ByteStream):
    """pyte's stream plus REP (CSI n b) and the scrolls SU and SD (CSI n S, CSI n T), which
    xterm has and ncurses uses for runs of a character and for moving the page by lines."""

    csi = dict(pyte.ByteStream.csi, b="repeat_character", S="scroll_up", T="scroll_down")
    events = pyte.ByteStream.events | {"repeat_character", "scroll_up", "scroll_down"}


# SGR in the ITU form with colons ("38:2::r:g:b"), which direct-colour terminal descriptions use,
# and a CSI sequence cut off at the end of a read.
_COLON_SGR = re.compile(rb"\x1b\[([0-9;]*:[0-9;:]*)m")
_OPEN_CSI = re.compile(rb"\x1b(\[[0-9;:?]*)?$")


def _semicolon_sgr(match):
    return b"\x1b[" + match.group(1).replace(b"::", b":").replace(b":", b";") + b"m"


class Terminal:
    """The program running in an 80 x 25 pseudo-terminal, read back through pyte."""

    def __init__(self, argv, cwd, env=None, rows=ROWS, cols=COLS):
        """Starts argv[0] in cwd; env adds to or overrides the test environment."""
        self.master, self.slave = os.openpty()
        self.set_size(rows, cols)
        self.shell_modes = termios.tcgetattr(self.slave)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("LINES", "COLUMNS", "TMUX", "LXPICTURES", "LXPRINTER")}
        environment.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        environment.update(env or {})
        self.screen = PcScreen(cols, rows, self._write)
        self.stream = PcStream(self.screen)
        self.output = bytearray()  # everything the program wrote
        self._held = b""  # the start of a sequence the next read completes
        self.sent = 0  # bytes typed since the program was last idle
        self.read_base = 0  # the program's read count when it was last idle
        self.write_base = 0  # the program's write count when it was last idle
        self.output_base = 0  # len(output) when it was last idle
        self.status = None
        self.pid = os.fork()
        self.watch = self.pid  # the process whose reading and sleeping tell when it is idle
        if self.pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.close(self.master)
                os.chdir(cwd)
                os.execve(argv[0], argv, environment)
            finally:
                os._exit(127)
        fcntl.fcntl(self.master, fcntl.F_SETFL,
                    fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)

    # --- Talking to the program.

    def _write(self, data):
        if isinstance(data, str):
            data = data.encode()
        os.write(self.master, data)
        self.sent += len(data)

    def send(self, data, settle=True):
        """Types the bytes (as an xterm sends them) and waits until the program is idle."""
        self._write(data)
        if settle:
            self.wait_idle()

    def set_size(self, rows, cols):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def resize(self, rows, cols):
        """Changes the window size (the kernel signals the program) and waits for the repaint."""
        before = len(self.output)
        self.screen.resize(rows, cols)
        self.set_size(rows, cols)
        deadline = time.monotonic() + TIMEOUT
        while len(self.output) == before and not self.exited():
            if time.monotonic() > deadline:
                raise AssertionError("no repaint after the resize")
            select.select([self.master], [], [], 0.005)
            self._read_output()
        self.wait_idle()

    def _pending(self, fd):
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]

    def _read_output(self):
        got = False
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError as error:
                if error.errno in (errno.EAGAIN, errno.EIO):
                    return got
                raise
            if not chunk:
                return got
            self.output += chunk
            # pyte reads SGR parameters separated by semicolons only.
            data = self._held + chunk
            open_csi = _OPEN_CSI.search(data)
            self._held = data[open_csi.start():] if open_csi else b""
            data = data[:open_csi.start()] if open_csi else data
            self.stream.feed(_COLON_SGR.sub(_semicolon_sgr, data))
            got = True

    def _io_counts(self):
        """(bytes read, bytes written) by the program so far, files included."""
        counts = {}
        try:
            with open("/proc/%d/io" % self.watch) as f:
                for line in f:
                    key, _, value = line.partition(":")
                    counts[key] = int(value)
        except (OSError, ValueError):
            pass
        return counts.get("rchar", 0), counts.get("wchar", 0)

    def _read_count(self):
        """Bytes the program has read (files too, but it reads none before the keys)."""
        return self._io_counts()[0]

    def _output_complete(self):
        """Whether all the program wrote has reached us. The pty hands output over
        asynchronously, so a write can be in flight while the program already sleeps; what the
        program wrote beyond what arrived went to files unless it turns up shortly."""
        written = self._io_counts()[1] - self.write_base
        if len(self.output) - self.output_base >= written:
            return True
        before = len(self.output)
        select.select([self.master], [], [], 0.05)
        self._read_output()
        return len(self.output) == before

    def _blocked_on_input(self):
        """The program sleeps reading its terminal: read(0) or a poll without timeout."""
        call = _syscall_of(self.watch)
        if call is None:
            return False
        number, args = call
        read_number, waits = _input_waits()
        if number == read_number:
            return args[0] == 0
        if number in waits:
            index, no_timeout = waits[number]
            # A timeout of -1 may be seen as a 32-bit or a sign-extended 64-bit value.
            return args[index] & 0xFFFFFFFF == no_timeout & 0xFFFFFFFF
        return False

    def stop_job(self):
        """Ctrl+Z under start_in_job_shell: waits until the job shell says the program stopped."""
        start = len(self.output)
        self._write("\x1a")
        deadline = time.monotonic() + TIMEOUT
        while b"[stopped]" not in self.output[start:]:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not stop; screen:\n" + self.dump())
            select.select([self.master], [], [], 0.005)
            self._read_output()
        self.sent = 0

    def exited(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
        return self.status is not None

    def wait_idle(self, timeout=TIMEOUT):
        """Waits until the program has reacted to everything sent, or has ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self._read_output()
            if self.exited():
                self._read_output()
                return
            if (self._read_count() >= self.read_base + self.sent
                    and self._pending(self.slave) == 0 and self._blocked_on_input()
                    and self._pending(self.master) == 0):
                self._read_output()
                if (self._pending(self.master) == 0 and self._blocked_on_input()
                        and self._output_complete()):
                    self.read_base, self.write_base = self._io_counts()
                    self.output_base = len(self.output)
                    self.sent = 0
                    return
            select.select([self.master], [], [], 0.002)
        raise AssertionError("program did not become idle; screen:\n" + self.dump())

    def wait_exit(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while not self.exited():
            if time.monotonic() > deadline:
                raise AssertionError("program did not end; screen:\n" + self.dump())
            self._read_output()
            select.select([self.master], [], [], 0.005)
        self._read_output()
        return self.status

    def kill(self):
        if self.watch != self.pid:
            try:
                os.kill(self.watch, signal.SIGKILL)
            except OSError:
                pass
        if not self.exited():
            os.kill(self.pid, signal.SIGKILL)
            self.status = os.waitpid(self.pid, 0)[1]
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    # --- Reading the screen back (rows and columns from 1).

    def text(self, row, col, length):
        line = self.screen.buffer[row - 1]
        return "".join(line[c].data for c in range(col - 1, col - 1 + length))

    def row(self, row):
        return self.text(row, 1, self.screen.columns).rstrip()

    def cells(self):
        """Every cell's character and colours, to compare whole screens. A blank shows only its
        background, so its foreground and blink are left out."""
        def look(r, c):
            ch, (fg, bg, blink, reverse) = self.text(r, c, 1), self.colors(r, c)
            if ch == " " and not reverse:
                return ch, bg
            return ch, (fg, bg, blink, reverse)
        return [[look(r, c) for c in range(1, self.screen.columns + 1)]
                for r in range(1, self.screen.lines + 1)]

    def click(self, row, col, button=0):
        """A press and a release at the cell, in one write, as SGR mouse reports."""
        self.send("\x1b[<%d;%d;%dM\x1b[<%d;%d;%dm" % (button, col, row, button, col, row))

    def colors(self, row, col):
        """(PC foreground, PC background, blinking, reverse) of a cell."""
        char = self.screen.buffer[row - 1][col - 1]
        fg = int(char.fg) if char.fg.isdigit() else 7
        bg = int(char.bg) if char.bg.isdigit() else 0
        return pc_color(fg), pc_color(bg), char.italics, char.reverse

    def raw_colors(self, row, col):
        """(foreground, background) of a cell as the terminal got them: an ANSI colour number, or
        "rgb(r,g,b)" for a direct colour."""
        char = self.screen.buffer[row - 1][col - 1]
        return char.fg, char.bg

    def bold(self, row, col):
        return self.screen.buffer[row - 1][col - 1].bold

    def cursor(self):
        """(row, column, visible)."""
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1, not self.screen.cursor.hidden

    def modes(self):
        return termios.tcgetattr(self.slave)

    def output_after_restore(self):
        """What the program wrote after leaving the alternate screen for the last time."""
        end = self.output.rfind(b"\x1b[?1049l")
        return bytes(self.output[end:]) if end >= 0 else b""

    def dump(self):
        return "\n".join("%2d|%s" % (i + 1, line) for i, line in enumerate(self.screen.display))
