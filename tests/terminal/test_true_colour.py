"""A 24-bit PCX picture (ImageMagick's default output) through lxread on a real terminal: what the
kitty and sixel protocols carry, decoded, matches what `pcxview --dump` decodes from the file, in
size, shape and colours; and a picture of a layout no decoder knows gets a message."""

import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lexiterm  # noqa: E402

LXREAD = os.path.join(lexiterm.build_dir(), "lxread")
PCXVIEW = os.path.join(lexiterm.build_dir(), "pcxview")
RIGHT = "\x1bOC"


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maxval, pixels = data.split(maxsplit=4)
    assert magic == b"P6" and maxval == b"255"
    return int(width), int(height), pixels


@unittest.skipUnless(shutil.which("convert"), "ImageMagick is not installed")
class TrueColour(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lexiterm-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        # 70 x 46: not the 4:3 of the display modes.
        subprocess.run(["convert", "rose:", "PCX:PHOTO.PCX"], cwd=self.dir, check=True)
        lines = [b"See PHOTO.PCX here"] + [b"line %d" % n for n in range(2, 31)]
        with open(os.path.join(self.dir, "T.TXT"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in lines))
        with open(os.path.join(self.dir, "T.LXF"), "wb") as f:
            f.write(b"T.TXT\r\n30\r\n1\r\n1\r\n5\r\n13\r\n5\r\n")

    def show(self, protocol):
        """The bytes lxread writes to show the picture with the protocol."""
        t = lexiterm.Terminal([LXREAD, "T"], self.dir, {"LXPICTURES": protocol})
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        t.send(RIGHT * 5)
        page = t.cells()
        start = len(t.output)
        t.send("j")
        drawn = bytes(t.output[start:])
        t.send(" ")
        self.assertEqual(t.cells(), page)
        return drawn

    def dump(self):
        subprocess.run([PCXVIEW, "--dump", "out.ppm", "PHOTO.PCX"], cwd=self.dir, check=True)
        return read_ppm(os.path.join(self.dir, "out.ppm"))

    def test_kitty_carries_the_dumped_pixels_in_the_pictures_shape(self):
        drawn = self.show("kitty")
        chunks = re.findall(rb"\x1b_G([^;]*);([^\x1b]*)\x1b\\", drawn)
        self.assertTrue(chunks)
        keys = dict(kv.split(b"=") for kv in chunks[0][0].split(b","))
        payload = b"".join(data for _, data in chunks)
        pixels = zlib.decompress(base64.b64decode(payload))
        width, height, dumped = self.dump()
        self.assertEqual((int(keys[b"s"]), int(keys[b"v"])), (width, height))
        self.assertEqual((width, height), (70, 46))
        self.assertEqual(pixels, dumped)
        # The cells it covers (usual cells of 10 x 20 pixels, as the pty gives no size) keep the
        # picture's shape.
        cols, rows = int(keys[b"c"]), int(keys[b"r"])
        self.assertAlmostEqual(cols * 10 / (rows * 20), width / height, delta=0.05)

    @unittest.skipUnless(shutil.which("identify"), "ImageMagick is not installed")
    def test_sixel_has_the_pictures_shape(self):
        drawn = self.show("sixel")
        start = drawn.find(b"\x1bP")
        end = drawn.find(b"\x1b\\", start)
        self.assertGreaterEqual(start, 0)
        with open(os.path.join(self.dir, "out.six"), "wb") as f:
            f.write(drawn[start:end + 2])
        size = subprocess.run(["identify", "-format", "%w %h", "sixel:out.six"], cwd=self.dir,
                              check=True, capture_output=True, text=True).stdout.split()
        width, height, _ = self.dump()
        self.assertAlmostEqual(int(size[0]) / int(size[1]), width / height, delta=0.03)
        self.assertGreater(int(size[0]), 600)  # fills the terminal, not a patch

    def test_a_layout_no_decoder_knows_is_named(self):
        with open(os.path.join(self.dir, "PHOTO.PCX"), "r+b") as f:
            f.seek(65)
            f.write(b"\x02")  # two planes of 8 bits
        t = lexiterm.Terminal([LXREAD, "T"], self.dir, {"LXPICTURES": "kitty"})
        self.addCleanup(t.kill)
        t.wait_idle()
        t.send("y")
        t.send("y")
        t.send(RIGHT * 5)
        start = len(t.output)
        t.send("j")
        self.assertNotIn(b"\x1b_G", bytes(t.output[start:]))
        self.assertIn("Cannot show this kind of picture: PHOTO.PCX", t.row(10))
        t.send(" ")
        self.assertEqual(t.row(1), "See PHOTO.PCX here")


if __name__ == "__main__":
    unittest.main()
