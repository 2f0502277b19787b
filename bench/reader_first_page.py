#!/usr/bin/env python3
"""The load as a user meets it: from the start of the lxread process to its first page of a large
document drawn in a pseudo-terminal (the bottom line and the first text line on the screen),
beside `wc -l` of the same file, both started the same way and run one after the other, so that
other work on the machine weighs on both alike.

Usage: bench/reader_first_page.py --text FILE [--build DIR]... [--runs N] [--format table|csv]
  --text FILE   a text of CR LF lines (its lines are counted once, for the control file)
  --build DIR   where lxread was built (default: build in the source tree); given more than once,
                each build is timed in turn with the others (an earlier build beside a new one)
  --runs N      runs of each (default 7); best and median are given
  --format csv  one line a build: best_ms,median_ms,wc_best_ms,wc_median_ms,cpu_ms,wc_cpu_ms,runs

The reader is started with LXCOLORS set, so no colour question stands between the start and the
page, in a terminal that answers the reader's start-up queries as xterm does. The time taken is
the wall clock; the processor time (all threads) of the best-timed run is given beside it, which
says how much a busy machine stretched the wall clock.
"""

import argparse
import os
import resource
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "terminal"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from reader_memory import count_lines  # noqa: E402


def first_line_text(path):
    with open(path, "rb") as f:
        return f.readline(200).split(b"\r\n")[0].decode("cp437")[:40].rstrip()


def time_reader(lexiterm, build, work, first_text):
    """Seconds from the start of lxread to its first page, and its processor seconds (all its
    threads, up to its end right after the page)."""
    start = time.perf_counter()
    t = lexiterm.Terminal([os.path.join(build, "lxread"), "DOC"], work,
                          env={"LXCOLORS": "7,0,11,0", "LXPRINTER": "/dev/null"})
    try:
        deadline = time.monotonic() + 600
        while True:
            t._read_output()
            if "PgDn" in t.row(25) and t.row(1).startswith(first_text):
                took = time.perf_counter() - start
                break
            if t.exited() or time.monotonic() > deadline:
                raise RuntimeError("lxread showed no first page:\n" + t.dump())
            select.select([t.master], [], [], 0.001)
        t.send("q", settle=False)
        while True:
            t._read_output()  # so that the program's output never blocks it
            pid, status, usage = os.wait4(t.pid, os.WNOHANG)
            if pid == t.pid:
                t.status = status
                break
            if time.monotonic() > deadline:
                raise RuntimeError("lxread did not end after q")
            select.select([t.master], [], [], 0.005)
        cpu = usage.ru_utime + usage.ru_stime
    finally:
        t.kill()
    return took, cpu


def time_wc(path):
    start = time.perf_counter()
    child = subprocess.Popen(["wc", "-l", path], stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    took = time.perf_counter() - start
    child.returncode = 0
    return took, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--text", required=True)
    parser.add_argument("--build", action="append")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--format", choices=("table", "csv"), default="table")
    args = parser.parse_args()
    builds = [os.path.abspath(b) for b in (args.build or [os.path.join(ROOT, "build")])]
    os.environ["LEXI_BUILD_DIR"] = builds[0]
    import lexiterm  # noqa: E402  (needs LEXI_BUILD_DIR)

    text_path = os.path.abspath(args.text)
    lines = count_lines(text_path)
    first_text = first_line_text(text_path)
    work = tempfile.mkdtemp(prefix="lexi_first_page.")
    try:
        os.symlink(text_path, os.path.join(work, "DOC.TXT"))
        with open(os.path.join(work, "DOC.LXF"), "wb") as f:
            f.write(b"DOC.TXT\r\n%d\r\n0\r\n" % lines)
        load_before = os.getloadavg()
        readers = [[] for _ in builds]
        wc = []
        time_wc(text_path)  # a warm page cache for all
        for _ in range(args.runs):
            wc.append(time_wc(text_path))
            for build, times in zip(builds, readers):
                times.append(time_reader(lexiterm, build, work, first_text))
        load_after = os.getloadavg()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    wc_best = min(wc)
    wc_median = statistics.median(w[0] for w in wc)
    if args.format == "csv":
        for times in readers:
            best = min(times)
            print("%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%d" % (
                best[0] * 1e3, statistics.median(r[0] for r in times) * 1e3, wc_best[0] * 1e3,
                wc_median * 1e3, best[1] * 1e3, wc_best[1] * 1e3, args.runs))
        return
    print("lxread, process start to first page in a pty: %d lines, %.1f MB, %d runs each"
          % (lines, os.path.getsize(text_path) / 1e6, args.runs))
    print("  %-28s best %7.1f ms  median %7.1f ms  processor %6.1f ms (best run)"
          % ("wc -l", wc_best[0] * 1e3, wc_median * 1e3, wc_best[1] * 1e3))
    for build, times in zip(builds, readers):
        best = min(times)
        median = statistics.median(r[0] for r in times)
        print("  %-28s best %7.1f ms  median %7.1f ms  processor %6.1f ms (best run)"
              % ("lxread " + os.path.relpath(build), best[0] * 1e3, median * 1e3, best[1] * 1e3))
        print("  %-28s best %7.2f     median %7.2f     processor %6.2f"
              % ("  ratio to wc -l", best[0] / wc_best[0], median / wc_median,
                 best[1] / wc_best[1]))
    print("  load average before %.2f, after %.2f (%d cores)"
          % (load_before[0], load_after[0], os.cpu_count()))


if __name__ == "__main__":
    main()
