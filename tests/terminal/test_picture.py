"""A picture link of the bundled guide on a real terminal: the picture fills the terminal in its
4:3 shape through the chosen protocol, and a key brings the text page back exactly."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402


class Picture(unittest.TestCase):
    def start(self, pictures=None, env=None):
        work = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, work, True)
        examples = os.path.join(lexiterm.source_dir(), "examples")
        for name in os.listdir(examples):
            if name.upper().endswith((".LXF", ".TXT", ".PCX")):
                shutil.copy(os.path.join(examples, name), work)
        env = dict(env or {}, **({"LXPICTURES": pictures} if pictures else {}))
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread"), "GUIDE"], work, env)
        self.addCleanup(t.kill)
        t.wait_idle()
        if "NO_COLOR" not in env:
            t.send("y")
            start = len(t.output)
            t.send("y")
            # On its pages the reader's cursor is a block (DECSCUSR 2); the questions had the
            # PC's default underline.
            self.assertIn(b"\x1b[2 q", t.output[start:])
            self.assertNotIn(b"\x1b[2 q", t.output[:start])
        self.assertFalse(t.exited(), "lxread did not start")
        # From the contents page to the page of the picture link, then onto the link.
        row = next(r for r in range(1, 25) if "A picture" in t.row(r))
        t.click(row, t.row(row).index("A picture") + 1)
        row = next((r for r in range(1, 25) if "PICTURE.PCX" in t.row(r)), None)
        self.assertIsNotNone(row, "the guide's picture page:\n" + t.dump())
        return t, row, t.row(row).index("PICTURE.PCX") + 1

    def test_symbols_fill_a_43_area_and_the_page_comes_back_exactly(self):
        t, row, col = self.start()
        page = t.cells()
        t.click(row, col)
        self.assertFalse(t.cursor()[2], "cursor shown over the picture")
        self.assertEqual([r for r in range(1, 26) if "PICTURE.PCX" in t.row(r)], [])
        # 80 x 25 cells of 1 x 2 at 4:3: 67 columns wide, all rows high.
        self.assertTrue(any(t.text(r, 60, 8).strip() for r in range(1, 26)), t.dump())
        self.assertEqual([t.text(r, 68, 13).strip() for r in range(1, 26)], [""] * 25)
        t.send("x")  # ends the picture and is not taken as a command
        self.assertEqual(t.cells(), page)
        self.assertTrue(t.cursor()[2])

    def test_no_color_keeps_the_text_plain_but_still_shows_pictures(self):
        t, row, col = self.start(env={"NO_COLOR": "1"})
        t.click(row, col)
        self.assertNotIn("necessary display card", t.dump())
        self.assertTrue(any(t.text(r, 60, 8).strip() for r in range(1, 26)), t.dump())
        t.send("x")
        self.assertIn("PICTURE.PCX", t.row(row), t.dump())

    def test_the_symbols_follow_the_locales_character_set(self):
        t, row, col = self.start(env={"LANG": "C", "LC_ALL": "C"})
        start = len(t.output)
        t.click(row, col)
        drawn = bytes(t.output[start:])
        self.assertTrue(any(t.text(r, 60, 8).strip() for r in range(1, 26)), t.dump())
        self.assertEqual([b for b in drawn if b >= 0x80], [])  # no UTF-8 block characters
        t.send("x")
        self.assertIn("PICTURE.PCX", t.row(row), t.dump())

    def test_forced_protocols(self):
        cases = [("sixel", b"\x1b[?80h", b"\x1bP", None),
                 ("kitty", b"\x1b_G", b"C=1", b"\x1b_Ga=d\x1b\\")]
        for name, first, second, removal in cases:
            with self.subTest(protocol=name):
                t, row, col = self.start(name)
                page = t.cells()
                start = len(t.output)
                t.click(row, col)
                drawn = bytes(t.output[start:])
                self.assertIn(first, drawn)
                self.assertIn(second, drawn)
                start = len(t.output)
                t.send(" ")
                if removal:
                    self.assertIn(removal, bytes(t.output[start:]))
                self.assertEqual(t.cells(), page)

    def test_an_unknown_setting_is_named_and_the_terminal_asked(self):
        work = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, work, True)
        t = lexiterm.Terminal([os.path.join(lexiterm.build_dir(), "lxread"), "NOPE"], work,
                              {"LXPICTURES": "sixels"})
        self.addCleanup(t.kill)
        t.wait_idle()
        self.assertIn(b"LXPICTURES=sixels is not one of kitty, sixel or symbols; the terminal is "
                      b"asked instead.", bytes(t.output))
        self.assertIn(b"\x1b[c", bytes(t.output))  # the device attributes query


if __name__ == "__main__":
    unittest.main()
