#!/usr/bin/env python3
"""The web edition of a document of several pages in a real browser (headless Chromium).

A document of 12,001 lines, with link words that lead to other pages and a section that begins
inside a page, is published with `lxgen --html`. A script page opens the pages in frames and
checks that every link word's target page has the target line and puts it at the top of the
window, that the previous and next links lead to the neighbouring pages, and that a link to a line
made for the one-page edition (index.html#L10500) is sent on to the page of that line.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_web_edition import BUILD, CHROMIUM, SCRIPT_START, chromium  # noqa: E402

LINES = 12001
# (line, first column, last column, destination line): across pages both ways, and on the page.
LINKS = [(1, 1, 4, 10500), (2, 1, 4, 7000), (6000, 1, 4, 12001), (10002, 1, 4, 3), (10003, 1, 4,
                                                                                     10600)]

SCRIPT_PAGE = SCRIPT_START + """async function run() {
  const found = {links: [], neighbours: {}};
  for (const page of ['p0001.html', 'p0002.html', 'p0003.html']) {
    const frame = await load(page);
    const doc = frame.contentDocument;
    const nav = doc.querySelector('nav.pages');
    found.neighbours[page] = [...nav.querySelectorAll('a[rel]')].map(
      a => a.getAttribute('rel') + ' ' + a.getAttribute('href'));
    for (const a of doc.querySelectorAll('pre a[href*="#L"]')) {
      const href = a.getAttribute('href');
      const target = await load(href.startsWith('#') ? page + href : href);
      const id = href.split('#')[1];
      const line = target.contentDocument.getElementById(id);
      found.links.push([page, a.closest('span').id, href,
                        line ? line.getBoundingClientRect().top : null]);
      target.remove();
    }
    frame.remove();
  }
  const old = await load('index.html#L10500');
  found.redirect = old.contentWindow.location.href.split('/').pop();
  document.getElementById('result').textContent = JSON.stringify(found);
}
run().catch(e => { document.getElementById('result').textContent = 'error ' + e; });
</script></body></html>
"""


def main():
    if not os.path.exists(CHROMIUM):
        print("chromium is not installed (tools/setup.bash installs it)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        text = ["Line %d of the text" % n for n in range(1, LINES + 1)]
        text[7000 - 1] = "***END TEXT SECTION***"
        for line, _, _, _ in LINKS:
            text[line - 1] = "Jump to another line"
        with open(os.path.join(work, "BIG.TXT"), "wb") as f:
            f.write("".join(t + "\r\n" for t in text).encode())
        numbers = ["BIG.TXT", str(LINES), str(len(LINKS))]
        for line, first, last, target in LINKS:
            numbers += [str(line), str(first), str(last), str(target - 1)]
        with open(os.path.join(work, "BIG.LXF"), "wb") as f:
            f.write(("\r\n".join(numbers) + "\r\n").encode())
        made = subprocess.run([os.path.join(BUILD, "lxgen"), "--html", "BIG"], cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60, start_new_session=True, check=False)
        if made.returncode != 0:
            print("lxgen --html failed:", made.returncode, made.stderr)
            return 1
        edition = os.path.join(work, "BIG-html")
        with open(os.path.join(edition, "check.html"), "w", encoding="utf-8") as f:
            f.write(SCRIPT_PAGE)
        dumped = chromium(os.path.join(work, "profile"), "--allow-file-access-from-files",
                          "--virtual-time-budget=60000", "--dump-dom",
                          "file://" + os.path.join(edition, "check.html"))
        match = re.search(r'<pre id="result">(.*?)</pre>', dumped.stdout, re.S)
        if not match or not match.group(1).startswith("{"):
            print("the script page did not finish:", match.group(1) if match else dumped.stdout[-2000:])
            return 1
        found = json.loads(match.group(1).replace("&quot;", '"').replace("&amp;", "&"))

        expected = {"L%d" % line: target for line, _, _, target in LINKS}
        seen = {}
        for page, line_id, href, top in found["links"]:
            seen[line_id] = href
            target = expected.get(line_id)
            page_of_target = "p%04d.html" % ((target - 1) // 5000 + 1) if target else None
            wanted = ("#L%d" % target if page_of_target == page
                      else "%s#L%d" % (page_of_target, target))
            if href != wanted:
                failures.append(f"{page} {line_id}: href {href}, not {wanted}")
            if top is None or abs(top) > 1:
                failures.append(f"{page} {line_id}: {href} puts its line at {top}, not the top")
        for line_id in expected:
            if line_id not in seen:
                failures.append(f"link word of {line_id} not found")
        neighbours = {"p0001.html": ["next p0002.html"],
                      "p0002.html": ["prev p0001.html", "next p0003.html"],
                      "p0003.html": ["prev p0002.html"]}
        if found["neighbours"] != neighbours:
            failures.append(f"previous and next: {found['neighbours']}")
        if found["redirect"] != "p0003.html#L10500":
            failures.append(f"index.html#L10500 ends at {found['redirect']}")
        print(f"{len(found['links'])} links checked across 3 pages")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
