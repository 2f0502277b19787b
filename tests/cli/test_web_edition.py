#!/usr/bin/env python3
"""The web edition of the bundled sample in a real browser (headless Chromium).

Makes the web edition with `lxgen --html` (no terminal: stdin from /dev/null, output to pipes),
keeps a screenshot of it as a test artifact, and opens a script page that loads the edition in
frames to check that every link's target id exists, that opening a link's fragment puts the
destination line at the top of the window, and that the picture's PNG decodes with the size of
the screen the reader shows it on.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

BUILD = os.environ["LEXI_BUILD_DIR"]
SOURCE = os.environ["LEXI_SOURCE_DIR"]
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"

# Loads the edition in a frame of the reader's size, once plain and once per link target, and
# writes what it found into the page for --dump-dom.
# The start of a script page: the result's place and load(src), which opens src in a new frame.
SCRIPT_START = """<!DOCTYPE html><html><body><pre id="result">pending</pre><script>
function load(src) {
  return new Promise(resolve => {
    const frame = document.createElement('iframe');
    frame.style.width = '800px'; frame.style.height = '600px';
    frame.onload = () => setTimeout(() => resolve(frame), 50);
    frame.src = src;
    document.body.appendChild(frame);
  });
}
"""
SCRIPT_PAGE = SCRIPT_START + """async function run() {
  const found = {};
  const main = await load('index.html');
  const doc = main.contentDocument;
  const anchors = [...doc.querySelectorAll('a[href^="#"]')];
  found.targets = anchors.map(a => a.getAttribute('href').slice(1));
  found.missing = found.targets.filter(id => !doc.getElementById(id));
  found.focusable = anchors.every(a => a.tabIndex >= 0);
  found.lines = doc.querySelectorAll('span[id^="L"]').length;
  found.tops = {};
  for (const id of new Set(found.targets)) {
    const frame = await load('index.html#' + id);
    const line = frame.contentDocument.getElementById(id);
    found.tops[id] = [line.getBoundingClientRect().top, frame.contentWindow.scrollY];
    frame.remove();
  }
  found.pictures = [];
  for (const a of doc.querySelectorAll('a.picture')) {
    const img = new Image();
    await new Promise(r => { img.onload = r; img.onerror = r; img.src = a.getAttribute('href'); });
    found.pictures.push([a.textContent, img.naturalWidth, img.naturalHeight]);
  }
  document.getElementById('result').textContent = JSON.stringify(found);
}
run().catch(e => { document.getElementById('result').textContent = 'error ' + e; });
</script></body></html>
"""


def chromium(profile, *arguments):
    command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile, *arguments]
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=120, check=False)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    return struct.unpack(">II", head[16:24])


def shown_size(pcx_path):
    """The screen a picture is shown on: 320 x 200 for 256 colours, else 640 x 350 or 480."""
    with open(pcx_path, "rb") as f:
        header = f.read(12)
    bits, ymin, ymax = header[3], *struct.unpack("<HH", header[6:8] + header[10:12])
    if bits == 8:
        return (320, 200)
    return (640, 480) if ymax - ymin > 349 else (640, 350)


def main():
    if not os.path.exists(CHROMIUM):
        print("chromium is not installed (tools/setup.bash installs it)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for name in ("GUIDE.LXF", "GUIDE.TXT", "PICTURE.PCX"):
            shutil.copy(os.path.join(SOURCE, "examples", name), work)
        made = subprocess.run([os.path.join(BUILD, "lxgen"), "--html", "GUIDE"], cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60, start_new_session=True, check=False)
        if made.returncode != 0:
            print("lxgen --html failed:", made.returncode, made.stderr)
            return 1
        edition = os.path.join(work, "GUIDE-html")
        profile = os.path.join(work, "profile")

        artifacts = os.path.join(BUILD, "test-artifacts")
        os.makedirs(artifacts, exist_ok=True)
        shot = os.path.join(artifacts, "web_edition.png")
        if os.path.exists(shot):
            os.remove(shot)
        chromium(profile, "--window-size=1024,768", "--screenshot=" + shot,
                 "file://" + os.path.join(edition, "index.html"))
        if not os.path.exists(shot) or png_size(shot) != (1024, 768):
            failures.append("no 1024 x 768 screenshot at " + shot)

        with open(os.path.join(edition, "check.html"), "w", encoding="utf-8") as f:
            f.write(SCRIPT_PAGE)
        shutil.rmtree(profile, ignore_errors=True)
        dumped = chromium(profile, "--allow-file-access-from-files", "--virtual-time-budget=20000",
                          "--dump-dom", "file://" + os.path.join(edition, "check.html"))
        match = re.search(r'<pre id="result">(.*?)</pre>', dumped.stdout, re.S)
        if not match or not match.group(1).startswith("{"):
            print("the script page did not finish:", match.group(1) if match else dumped.stdout[-2000:])
            return 1
        found = json.loads(match.group(1).replace("&quot;", '"').replace("&amp;", "&"))

        with open(os.path.join(work, "GUIDE.TXT"), "rb") as f:
            lines = f.read().count(b"\r\n")
        if found["lines"] != lines:
            failures.append(f"{found['lines']} line ids for {lines} lines")
        if not found["targets"]:
            failures.append("no links in the edition")
        if found["missing"]:
            failures.append("links to missing ids: " + ", ".join(found["missing"]))
        if not found["focusable"]:
            failures.append("a link cannot take the keyboard focus")
        for target, (top, scrolled) in found["tops"].items():
            # Line 1 is at the top unscrolled; every other line needs the window scrolled to it.
            if abs(top) > 1 or (target != "L1" and scrolled <= 0):
                failures.append(f"#{target}: line top at {top}, window scrolled by {scrolled}")
        expected = shown_size(os.path.join(work, "PICTURE.PCX"))
        if not found["pictures"]:
            failures.append("no picture link in the edition")
        for word, width, height in found["pictures"]:
            if (width, height) != expected:
                failures.append(f"{word}: PNG decodes as {width} x {height}, not {expected}")
            print(f"{word}: {width} x {height}")
        print(f"{len(found['targets'])} links, {len(found['tops'])} targets checked; "
              f"screenshot {shot}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
