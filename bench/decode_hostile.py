#!/usr/bin/env python3
"""Times `lxgen --decode` refusing an encoded file whose first line is 40 MB long with 2000 link
words on it (no text line is that long), beside `cp` and `cat` of the same file, and measures
lxgen's peak memory. Each time is the best of its runs, wall clock and processor time (user +
system) apart: on a machine that others share the processor time moves less. Prints one CSV line:
decode ms, cp ms, decode processor ms, cp processor ms, cat ms, peak KB, file bytes; with --human,
a small table and the load average instead."""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

LINKS = 2000
LINE_BYTES = 40_000_000


def make_file(folder):
    filler = b"x" * (LINE_BYTES // LINKS)
    line = bytearray()
    destinations = bytearray()
    for n in range(1, LINKS + 1):
        code = bytes([n % 100 + 131, n // 100 + 131])
        line += filler + b"\x01" + code + b"word\x7f"
        destinations += b"\x02" + code
    with open(os.path.join(folder, "HOSTILE.ETF"), "wb") as f:
        f.write(bytes(line) + b"\r\n" + bytes(destinations) + b"\r\n")
    with open(os.path.join(folder, "hostile.txt"), "wb") as f:
        f.write(b"a\r\nb\r\n")
    with open(os.path.join(folder, "HOSTILE.LXF"), "wb") as f:
        f.write(b"hostile.txt\r\n2\r\n0\r\n")


def best_of(runs, command, cwd, status):
    """(best wall ms, best processor ms) of the command's runs; each must end with `status`."""
    best_wall = best_cpu = None
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=False)
        wall = (time.perf_counter() - start) * 1000
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if done.returncode != status:
            sys.exit(f"{command[0]} ended with {done.returncode}: {done.stderr.decode()}")
        cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
        best_wall = wall if best_wall is None else min(best_wall, wall)
        best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
    return best_wall, best_cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--human", action="store_true")
    args = parser.parse_args()
    lxgen = os.path.abspath(os.path.join(args.build, "lxgen"))
    with tempfile.TemporaryDirectory(prefix="lexi_decode.") as work:
        make_file(work)
        size = os.path.getsize(os.path.join(work, "HOSTILE.ETF"))
        subprocess.run(["cat", "HOSTILE.ETF"], cwd=work, stdout=subprocess.DEVNULL, check=True)
        decode = [lxgen, "--decode", "--force", "HOSTILE.ETF"]
        decode_ms, decode_cpu = best_of(args.runs, decode, work, 1)
        cp_ms, cp_cpu = best_of(args.runs, ["cp", "HOSTILE.ETF", "copy.ETF"], work, 0)
        cat_ms, _ = best_of(args.runs, ["cat", "HOSTILE.ETF"], work, 0)
        measured = subprocess.run(["/usr/bin/time", "-f", "%M"] + decode, cwd=work,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        peak_kb = int(measured.stderr.strip().splitlines()[-1])
    if args.human:
        load = " ".join(f"{x:.2f}" for x in os.getloadavg())
        print(f"file: {size} bytes, one line with {LINKS} links; best of {args.runs}; "
              f"load average {load}")
        print(f"lxgen --decode  {decode_ms:8.1f} ms wall  {decode_cpu:8.1f} ms processor  "
              f"peak {peak_kb} KB")
        print(f"cp              {cp_ms:8.1f} ms wall  {cp_cpu:8.1f} ms processor")
        print(f"cat >/dev/null  {cat_ms:8.1f} ms wall")
    else:
        print(f"{decode_ms:.3f},{cp_ms:.3f},{decode_cpu:.3f},{cp_cpu:.3f},{cat_ms:.3f},"
              f"{peak_kb},{size}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
