#!/usr/bin/env python3
"""The built programs' commands with no terminal: stdin from /dev/null, output to pipes, no
controlling terminal. Each command on the bundled sample, then the exit status of a failure and of
a usage error."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

BUILD = os.environ["LEXI_BUILD_DIR"]
SOURCE = os.environ["LEXI_SOURCE_DIR"]


def run(work, program, *arguments):
    return subprocess.run([os.path.join(BUILD, program), *arguments], cwd=work,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                          start_new_session=True, check=False)


def main():
    failures = []

    def expect(what, condition):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        for name in ("GUIDE.LXF", "GUIDE.TXT", "PICTURE.PCX"):
            shutil.copy(os.path.join(SOURCE, "examples", name), work)
        with open(os.path.join(work, "GUIDE.TXT"), "rb") as f:
            text = f.read()

        done = run(work, "lxgen", "--check", "GUIDE")
        expect("--check on the sample: status 0, nothing said",
               done.returncode == 0 and done.stdout == b"" and done.stderr == b"")

        done = run(work, "lxgen", "--encode", "GUIDE")
        expect("--encode: status 0", done.returncode == 0)
        with open(os.path.join(work, "GUIDE.ETF"), "rb") as f:
            encoded = f.read()
        expect("--encode: marks in the encoded file", b"\x01" in encoded and b"\x7f" in encoded)

        done = run(work, "lxgen", "--decode", "GUIDE.ETF")
        expect("--decode: status 0", done.returncode == 0)
        with open(os.path.join(work, "GUIDE.TXT"), "rb") as f:
            expect("--decode: the same text back", f.read() == text)
        # The workflow of the README: encode, edit, decode, check; then decode again unchanged.
        with open(os.path.join(work, "GUIDE.ETF"), "r+b") as f:
            edited = f.read().replace(b"A short tour", b"A brief tour", 1)
            f.seek(0)
            f.write(edited)
        done = run(work, "lxgen", "--decode", "GUIDE.ETF")
        expect("--decode of an edited file: status 0", done.returncode == 0)
        done = run(work, "lxgen", "--check", "GUIDE")
        expect("--check after --decode: clean",
               done.returncode == 0 and done.stdout == b"" and done.stderr == b"")
        done = run(work, "lxgen", "--decode", "GUIDE.ETF")
        expect("a second --decode needs no --force", done.returncode == 0)

        done = run(work, "lxgen", "--html", "GUIDE")
        expect("--html: status 0 and index.html",
               done.returncode == 0
               and os.path.exists(os.path.join(work, "GUIDE-html", "index.html")))

        done = run(work, "lxread", "--print", "GUIDE")
        expect("--print: status 0, the printout on stdout",
               done.returncode == 0 and done.stdout.startswith(b"\r\n\r\n")
               and b" Page 1 \r\n\f" in done.stdout)

        with open(os.path.join(work, "GUIDE.TXT"), "ab") as f:
            f.write(b"a\ttab\r\n")
        done = run(work, "lxgen", "--check", "GUIDE", "GUIDE")
        problems = done.stdout.decode().splitlines()
        expect("--check finds problems: status 1", done.returncode == 1)
        expect("--check: FILE:LINE:COLUMN: message",
               problems and all(re.match(r"^[^:]+:\d+:\d+: \S", p) for p in problems))

        # Output that cannot be written (the problems found, the printout) fails with the reason.
        for program, command in (("lxgen", "--check"), ("lxread", "--print")):
            with open("/dev/full", "wb") as full:
                done = subprocess.run([os.path.join(BUILD, program), command, "GUIDE"], cwd=work,
                                      stdin=subprocess.DEVNULL, stdout=full,
                                      stderr=subprocess.PIPE, timeout=60, check=False)
            expect(f"{program} {command} >/dev/full: status 1 and the reason",
                   done.returncode == 1 and b"No space left on device" in done.stderr)

        for program, arguments in (("lxgen", ["--nonsense"]), ("lxread", ["--print"]),
                                   ("lxread", ["-x"])):
            done = run(work, program, *arguments)
            expect(f"{program} {' '.join(arguments)}: status 2, usage on stderr",
                   done.returncode == 2 and b"Usage:" in done.stderr and done.stdout == b"")
        done = run(work, "lxread", "-h")
        expect("lxread -h is --help", done.returncode == 0 and done.stdout.startswith(b"Usage:"))
        done = run(work, "lxread", "--print", "--", "missing")
        expect("lxread --print of a missing document: status 1",
               done.returncode == 1 and done.stdout == b"")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
