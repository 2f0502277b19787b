"""Printing to a real CUPS queue: a private cupsd with a PDF printer (Debian's cups and
printer-driver-cups-pdf), started by the test on a socket of its own. lxread's P sends the
printout to lp; the queue receives exactly the printout, the PDF printer makes a PDF of it, and
the bottom line names the queue and the request lp answered with.

Skipped (status 77, with the reason) when the packages are not installed (tools/test installs
them when it can), when this is not root (the PDF printer's backend runs only as root), or when
cupsd cannot start on this machine."""

import glob
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
QUEUE = "LexitrailPDF"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
BACKEND = "/usr/lib/cups/backend/cups-pdf"
TIMEOUT = 60


def missing_piece():
    """Why a real queue cannot be tried here, or None."""
    if os.geteuid() != 0:
        return "not root: the PDF printer's backend runs only as root"
    for program in ("cupsd", "lp", "lpadmin", "lpstat", "pdfinfo"):
        if not shutil.which(program, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin"):
            return "%s is not installed (packages cups and printer-driver-cups-pdf)" % program
    for path in (PPD, BACKEND):
        if not os.path.exists(path):
            return "%s is missing (package printer-driver-cups-pdf)" % path
    return None


def wait_for(condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    return None


class PrivateCups:
    """A cupsd of the test's own: its files in a temporary folder, reached only through a socket
    there (CUPS_SERVER), so the machine's own printers and settings are never touched."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="lexicups-")
        # cupsd runs filters as the lp user, which must reach the spool and temporary folders.
        os.chmod(self.root, 0o755)
        for name in ("spool", "state", "cache", "ppd"):
            os.mkdir(os.path.join(self.root, name))
        os.mkdir(os.path.join(self.root, "tmp"), 0o1777)
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)
        self.socket = os.path.join(self.root, "cups.sock")
        self.write("cupsd.conf", f"""Listen {self.socket}
LogLevel info
WebInterface No
Browsing No
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""")
        self.write("cups-files.conf", f"""ServerRoot {self.root}
RequestRoot {self.root}/spool
StateDir {self.root}/state
CacheDir {self.root}/cache
TempDir {self.root}/tmp
ErrorLog {self.root}/error_log
AccessLog {self.root}/access_log
PageLog {self.root}/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
""")
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.daemon = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(self.root, "cupsd.conf"),
             "-s", os.path.join(self.root, "cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env, start_new_session=True)

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w") as f:
            f.write(text)

    def log(self):
        try:
            with open(os.path.join(self.root, "error_log")) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def started(self):
        def answers():
            if self.daemon.poll() is not None:
                return "exited"
            done = subprocess.run(["lpstat", "-r"], env=self.env, capture_output=True,
                                  text=True, check=False)
            return "running" if "is running" in done.stdout else None
        return wait_for(answers, 20) == "running"

    def add_pdf_printer(self):
        subprocess.run(["lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", PPD],
                       env=self.env, capture_output=True, check=True)

    def spooled(self, job):
        """The bytes the queue received for a job (kept by PreserveJobFiles)."""
        path = os.path.join(self.root, "spool", "d%05d-001" % job)
        with open(path, "rb") as f:
            return f.read()

    def completed(self, job):
        done = subprocess.run(["lpstat", "-W", "completed", "-o", QUEUE], env=self.env,
                              capture_output=True, text=True, check=False)
        return re.search(r"^%s-%d\s" % (QUEUE, job), done.stdout, re.M) is not None

    def stop(self):
        if self.daemon.poll() is None:
            self.daemon.send_signal(signal.SIGTERM)
            try:
                self.daemon.wait(10)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait()
        shutil.rmtree(self.root, True)


class CupsPrinting(unittest.TestCase):
    def setUp(self):
        self.cups = PrivateCups()
        self.addCleanup(self.cups.stop)
        if not self.cups.started():
            # The machine's own limits (a container without what cupsd needs), not the reader's.
            raise unittest.SkipTest("cupsd did not start here:\n" + self.cups.log())
        self.cups.add_pdf_printer()
        self.dir = lexiterm.sample_folder(self)

    def test_the_printout_reaches_the_queue_and_the_bottom_line_names_it(self):
        env = {"CUPS_SERVER": self.cups.socket, "PRINTER": QUEUE}
        home = pwd.getpwuid(os.geteuid()).pw_dir
        pdfs = os.path.join(home, "PDF", "*.pdf")
        before = set(glob.glob(pdfs))
        t = lexiterm.Terminal([LXREAD, "GUIDE"], self.dir, env)
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("yy")
        t.send("p")
        t.send(" ")
        said = re.fullmatch(r"Sent to printer %s \(request %s-(\d+)\)" % (QUEUE, QUEUE),
                            t.row(25).strip())
        self.assertIsNotNone(said, t.dump())
        job = int(said.group(1))

        # The queue holds exactly what the printout is when it goes to a file.
        printout = subprocess.run([LXREAD, "--print", "GUIDE"], cwd=self.dir,
                                  capture_output=True, check=True).stdout
        self.assertGreater(len(printout), 1000)
        self.assertEqual(self.cups.spooled(job), printout)

        # And the PDF printer made a PDF of it, in the printing user's PDF folder.
        self.assertTrue(wait_for(lambda: self.cups.completed(job)),
                        "job %d did not complete:\n%s" % (job, self.cups.log()))
        made = wait_for(lambda: sorted(set(glob.glob(pdfs)) - before), 20)
        self.assertTrue(made, "no PDF of job %d in %s/PDF:\n%s" % (job, home, self.cups.log()))
        for path in made:
            self.addCleanup(os.remove, path)
        info = subprocess.run(["pdfinfo", made[0]], capture_output=True, text=True, check=True)
        pages = int(re.search(r"^Pages:\s+(\d+)", info.stdout, re.M).group(1))
        self.assertGreaterEqual(pages, 1)


if __name__ == "__main__":
    reason = missing_piece()
    if reason:
        print("skipped: a real CUPS queue cannot be tried here:", reason)
        sys.exit(77)
    run = unittest.main(exit=False).result
    if not run.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if run.skipped else 0)
