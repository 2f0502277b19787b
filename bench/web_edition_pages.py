#!/usr/bin/env python3
"""The web edition of a large document in headless Chromium: lxgen --html writes it, and each of
its first, largest and last pages is opened in the browser until its screenshot is taken; beside
them, a blank page opened the same way gives the browser's own start-up time, which the page
times are also given without.

Usage: bench/web_edition_pages.py [--build DIR] [--lines N] [--document STEM] [--runs N]
  --build DIR       where lxgen was built (default: build in the source tree)
  --lines N         lines of the document made for the run (default 1,000,000, 2000 links)
  --document STEM   an existing document to publish instead (its control file STEM.LXF)
  --runs N          times each page is opened (default 3); the median is given
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


def make_document(folder, lines):
    """STEM BIG: lines of 60 characters, two further sections, 2000 links spread over the text."""
    rng = random.Random(5)
    text = [("Line %d of the large document, words words words" % i).ljust(60, ".")[:60]
            for i in range(1, lines + 1)]
    for at in (lines * 2 // 5, lines * 4 // 5):
        text[at - 1] = "***END TEXT SECTION***"
    links = []
    for k in range(2000):
        line = 1 + k * (lines // 2000)
        if text[line - 1].startswith("***"):
            line += 1
        links.append((line, 1, 4, rng.randint(0, lines - 1)))
    with open(os.path.join(folder, "BIG.TXT"), "wb") as f:
        f.write("".join(t + "\r\n" for t in text).encode())
    numbers = ["BIG.TXT", str(lines), str(len(links))]
    for link in links:
        numbers += [str(x) for x in link]
    with open(os.path.join(folder, "BIG.LXF"), "wb") as f:
        f.write(("\r\n".join(numbers) + "\r\n").encode())
    return os.path.join(folder, "BIG")


def open_seconds(profile, path):
    """Wall-clock seconds of headless Chromium opening the file and taking its screenshot."""
    shot = os.path.join(profile, "shot.png")
    command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + os.path.join(profile, "data"), "--window-size=1024,768",
               "--screenshot=" + shot, "file://" + path]
    start = time.perf_counter()
    subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=600,
                   check=False)
    took = time.perf_counter() - start
    if not os.path.exists(shot):
        raise RuntimeError("Chromium took no screenshot of " + path)
    os.remove(shot)
    return took


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--document")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not os.path.exists(CHROMIUM):
        print("chromium is not installed (tools/setup.bash installs it)")
        return 1
    work = tempfile.mkdtemp(prefix="lexi_web_pages.")
    try:
        document = os.path.abspath(args.document) if args.document else make_document(
            work, args.lines)
        edition = os.path.join(work, "edition")
        start = time.perf_counter()
        made = subprocess.run([os.path.join(args.build, "lxgen"), "--html", document, edition],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              check=False)
        written = time.perf_counter() - start
        if made.returncode not in (0, 1):
            print("lxgen --html failed:", made.returncode, made.stderr)
            return 1
        pages = sorted(n for n in os.listdir(edition) if n.endswith(".html"))
        sizes = {n: os.path.getsize(os.path.join(edition, n)) for n in pages}
        largest = max(pages, key=sizes.get)
        blank = os.path.join(work, "blank.html")
        with open(blank, "w", encoding="utf-8") as f:
            f.write("<!DOCTYPE html><title>blank</title>")
        content = [n for n in pages if n != "index.html"] or ["index.html"]
        chosen = []
        for name in ["index.html", content[0], largest, content[-1]]:
            if name not in chosen:
                chosen.append(name)
        print("web edition: %d files (%d pages), %.1f MB in all, written in %.1f s"
              % (len(pages), len(content), sum(sizes.values()) / 1e6, written))
        print("largest page: %s, %.0f KB" % (largest, sizes[largest] / 1e3))
        base = statistics.median(open_seconds(work, blank) for _ in range(args.runs))
        print("Chromium, blank page:        %6.2f s (the browser's start, subtracted below)" % base)
        for name in chosen:
            took = statistics.median(
                open_seconds(work, os.path.join(edition, name)) for _ in range(args.runs))
            print("Chromium, %-18s %6.2f s  (%.2f s beyond the blank page), %.0f KB"
                  % (name + ":", took, took - base, sizes[name] / 1e3))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
