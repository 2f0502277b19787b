#!/usr/bin/env python3
"""The peak resident memory of lxread on a large document: the real program in a pseudo-terminal
loads it, searches the whole text, goes to the end and prints it (to LXPRINTER=/dev/null); the
figure is the process's high-water mark (VmHWM) before it quits, beside the document's size and
the goal of at most 8 bytes a line plus 16 MB.

Usage: bench/reader_memory.py [--build DIR] [--lines N] [--text FILE]
  --build DIR   where lxread was built (default: build in the source tree)
  --lines N     lines of the document made for the run (default 20,000,000: 1 GB)
  --text FILE   an existing text of CR LF lines to use instead (its lines are counted)
"""

import argparse
import os
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "terminal"))

LINE = b"A line of the benchmark text, in plain words....\r\n"
LAST = b"The lantern stands on the last line.............\r\n"
END_KEY = "\x1b[F"
HOME_KEY = "\x1b[H"


def make_text(path, lines):
    block = LINE * 100000
    with open(path, "wb") as f:
        left = lines - 1
        while left >= 100000:
            f.write(block)
            left -= 100000
        f.write(LINE * left)
        f.write(LAST)


def count_lines(path):
    count = 0
    with open(path, "rb") as f:
        while chunk := f.read(1 << 24):
            count += chunk.count(b"\r\n")
    return count


def high_water_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for process %d" % pid)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--lines", type=int, default=20000000)
    parser.add_argument("--text")
    args = parser.parse_args()
    os.environ["LEXI_BUILD_DIR"] = os.path.abspath(args.build)
    import lexiterm  # noqa: E402  (needs LEXI_BUILD_DIR)

    work = tempfile.mkdtemp(prefix="lexi_memory.")
    try:
        text = os.path.join(work, "DOC.TXT")
        if args.text:
            os.symlink(os.path.abspath(args.text), text)
            lines = count_lines(text)
        else:
            lines = args.lines
            make_text(text, lines)
        with open(os.path.join(work, "DOC.LXF"), "wb") as f:
            f.write(b"DOC.TXT\r\n%d\r\n0\r\n" % lines)
        size = os.path.getsize(text)

        t = lexiterm.Terminal([os.path.join(args.build, "lxread"), "DOC"], work,
                              env={"LXPRINTER": "/dev/null"})
        try:
            t.wait_idle(timeout=120)
            t.send("y")
            t.send("y", settle=False)
            t.wait_idle(timeout=600)
            steps = [("search", "slantern\r"), ("End", END_KEY), ("Home", HOME_KEY),
                     ("print", "p "), ("End", END_KEY)]
            for _, keys in steps:
                t.send(keys, settle=False)
                t.wait_idle(timeout=1200)
            peak_kb = high_water_kb(t.pid)
            t.send("q")
            t.wait_exit(timeout=60)
        finally:
            t.kill()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    peak = peak_kb * 1024
    goal = 8 * lines + 16 * 1024 * 1024
    print("lxread peak resident memory (load, search, End, print):")
    print("  document: %d lines, %.1f MB" % (lines, size / 1e6))
    print("  peak RSS: %.1f MB = %.2f bytes a line" % (peak / 1e6, peak / lines))
    print("  goal:     %.1f MB (8 bytes a line + 16 MB): %s"
          % (goal / 1e6, "met" if peak <= goal else "NOT met, %.1f MB over" % ((peak - goal) / 1e6)))


if __name__ == "__main__":
    main()
