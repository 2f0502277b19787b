#!/usr/bin/env python3
"""Times `lxgen --relink` on a document of 1,000,000 lines with 2000 links after 1% of its lines
were edited and 200 lines inserted, beside GNU diff of the two texts, and measures lxgen's peak
memory. Prints one CSV line: relink ms, diff ms, peak KB, text bytes, kept, doubtful, dropped."""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november "
         "oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu lantern "
         "printer chapter picture section window garden river mountain harbour").split()


def make_texts(lines, seed):
    rng = random.Random(seed)
    old = []
    for n in range(lines):
        words = " ".join(rng.choice(WORDS) for _ in range(6))
        old.append(f"{n:07d} {words}"[:70])
    new = list(old)
    for n in rng.sample(range(lines), lines // 100):
        parts = new[n].split(" ")
        parts[rng.randrange(1, len(parts))] = rng.choice(WORDS).upper()
        new[n] = " ".join(parts)
    for _ in range(200):
        at = rng.randrange(lines)
        new.insert(at, "inserted " + " ".join(rng.choice(WORDS) for _ in range(5)))
    links = []
    for n in sorted(rng.sample(range(lines), 2000)):
        match = list(re.finditer(r"[a-z]+", old[n]))[0]
        links.append((n + 1, match.start() + 1, match.end(), rng.randrange(lines)))
    return old, new, links


def write_text(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def best_of(runs, prepare, command, cwd):
    best = None
    for _ in range(runs):
        prepare()
        start = time.perf_counter()
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=False)
        took = (time.perf_counter() - start) * 1000
        best = took if best is None or took < best else best
    return best, done


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    lxgen = os.path.abspath(os.path.join(args.build, "lxgen"))
    with tempfile.TemporaryDirectory(prefix="lexi_relink.") as work:
        old, new, links = make_texts(args.lines, 22)
        pristine = os.path.join(work, "pristine")
        os.mkdir(pristine)
        write_text(os.path.join(pristine, "NOTES.TXT"), old)
        with open(os.path.join(pristine, "NOTES.LXF"), "w", newline="") as f:
            f.write("".join(f"{v}\r\n" for v in ["NOTES.TXT", len(old), len(links)]))
            for link in links:
                f.write("".join(f"{v}\r\n" for v in link))
        # The snapshot, as a save keeps it, then the edited text.
        subprocess.run([lxgen, "--relink", "NOTES", "NOTES.TXT"], cwd=pristine, check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(pristine, "NOTES.TXT"), os.path.join(work, "old.txt"))
        write_text(os.path.join(pristine, "NOTES.TXT"), new)
        shutil.copy(os.path.join(pristine, "NOTES.TXT"), os.path.join(work, "new.txt"))
        doc = os.path.join(work, "doc")

        def restore():
            shutil.rmtree(doc, ignore_errors=True)
            shutil.copytree(pristine, doc)

        subprocess.run(["cat", os.path.join(work, "old.txt"), os.path.join(work, "new.txt")],
                       stdout=subprocess.DEVNULL, check=True)
        diff_ms, _ = best_of(args.runs, lambda: None, ["diff", "old.txt", "new.txt"], work)
        relink_ms, done = best_of(args.runs, restore, [lxgen, "--relink", "NOTES"], doc)
        restore()
        measured = subprocess.run(["/usr/bin/time", "-f", "%M", lxgen, "--relink", "NOTES"],
                                  cwd=doc, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  check=False)
        peak_kb = int(measured.stderr.strip().splitlines()[-1])
        summary = re.search(rb"(\d+) links kept, (\d+) kept with a doubt, (\d+) dropped",
                            done.stderr)
        kept, doubtful, dropped = summary.groups() if summary else (b"", b"", b"")
        size = os.path.getsize(os.path.join(work, "new.txt"))
        print(f"{relink_ms:.3f},{diff_ms:.3f},{peak_kb},{size},{kept.decode()},"
              f"{doubtful.decode()},{dropped.decode()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
