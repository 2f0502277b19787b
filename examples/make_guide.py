#!/usr/bin/env python3
"""Writes the sample document GUIDE.TXT and its control file GUIDE.LXF.

The text below marks links as [link word](#label) and destinations as {#label} at the start of
a line; both marks are taken out of the text, and the columns of each link word are counted on
the clean line. Run it from this directory after changing the text.
"""
import re

SOURCE = r"""{#top}                     A short tour of Lexitrail
                     -------------------------

This document is a Lexitrail hypertext. You read it a page of 24 lines at a
time; words in their own colour are links. Put the cursor on one with the
arrow keys and press J, or click it with the left mouse button, and the page
moves to where the link leads. B (or the right button) brings you back.

Places to go from here:

    [Moving around](#moving)        how the keys and the mouse move the page
    [Following links](#links)      jumps, the way back, pictures, programs
    [Searching](#search)            finding a word in the text
    [Printing](#print)             putting the document on paper
    [The file format](#format)      how a document is stored on disk
    [A picture](#picture)            a link that shows a picture
    [The appendix](#appendix)         a second section after the end marker

Press H at any time for the list of keys, or Q to leave the reader.





{#moving}Moving around
-------------

PgDn and PgUp move one page down or up; the pages overlap by one line, so
the last line of one page is the first of the next. Ctrl+PgDn and Ctrl+PgUp
move the text by a single line. The arrow keys move the cursor; on the top
or bottom row Up and Down move the text by a line too. Home shows the first
page of the text and End the last one.

With a mouse, the bottom line works like the keys: click PgUp, PgDn, Home or
End there. The right button on PgUp or PgDn moves a single line.

Back to the [start](#top), or on to [following links](#links).





{#links}Following links
---------------

Each link leads to one line of the document, which then stands at the top
of the screen. The reader remembers where you came from, up to 2000 pages
deep, so B walks back along the way you took, one page at a time. When there
is nothing to go back to, <B>acktrack on the bottom line is grey.

A link word that names a picture file ending in .PCX shows the picture until
a key or a mouse button is pressed; see [the picture link](#picture). A link
that leads to its own line and names a .COM, .EXE or .BAT program runs that
program, and the page comes back when it ends.

Back to the [start](#top), or on to [searching](#search).




{#search}Searching
---------

S asks for a word or a phrase and shows the next line below the cursor that
holds it, without regard to upper and lower case. The text you typed is
offered again next time: S and Enter find the next place. The search looks
only at the main text, the part before the first end marker.

Try it: search for the word lantern, which hides further down.

Back to the [start](#top), or on to [printing](#print).




{#print}Printing
--------

P prints the whole document on the printer, in pages of 54 lines with the
page number at the foot, unless the text has form feeds of its own. Esc
stops the printout. Where the printout goes is set by the system: the
environment variable LXPRINTER names a file to write it to; otherwise it
goes to the print spooler.

Back to the [start](#top), or on to [the file format](#format).




{#format}The file format
---------------

A document is two files. The text file holds the text, at most 79
characters a line, each line ended by CR LF. The control file, with the
extension .LXF, names the text file and lists the links: its first line is
the name of the text file, then the number of lines and the number of
links, then four numbers for each link: the line of the link word, its first
and last column, and the line it leads to, less one.

For this guide that is GUIDE.LXF beside GUIDE.TXT. The generator, lxgen,
makes such files from any text and marks the links for you. A line reading
***END TEXT SECTION*** ends the main text; the lines after it can only be
reached by links, as [the appendix](#appendix) is.

Back to the [start](#top).




{#picture}A picture link
--------------

The word [PICTURE.PCX](#picture) on this line is a link to a picture file in
the same directory. Follow it with J or a click; any key brings you back
to this page.

Back to the [start](#top).

The lantern you searched for stands here.

***END TEXT SECTION***
{#appendix}Appendix: a second section
--------------------------

This part of the document lies after the end marker. Page movement stays
inside it: PgUp and Home go no further back than its first line, and the
search does not look here.

Go back with B, or return to the [start](#top) or to
[the file format](#format).
"""

LINK = re.compile(r"\[([^\]]+)\]\(#(\w+)\)")
LABEL = re.compile(r"^\{#(\w+)\}")


def main():
    labels = {}
    lines = []
    pending = []  # (line, first column, last column, label)
    for number, raw in enumerate(SOURCE.split("\n")[:-1], start=1):
        match = LABEL.match(raw)
        if match:
            labels[match.group(1)] = number
            raw = raw[match.end():]
        text = ""
        rest = raw
        while True:
            match = LINK.search(rest)
            if not match:
                text += rest
                break
            text += rest[: match.start()]
            first = len(text) + 1
            text += match.group(1)
            pending.append((number, first, len(text), match.group(2)))
            rest = rest[match.end():]
        if len(text) > 79:
            raise SystemExit(f"line {number} is longer than 79 characters: {text!r}")
        lines.append(text.rstrip())
    with open("GUIDE.TXT", "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp437"))
    control = ["GUIDE.TXT", str(len(lines)), str(len(pending))]
    for line, first, last, label in pending:
        control += [str(line), str(first), str(last), str(labels[label] - 1)]
    with open("GUIDE.LXF", "wb") as out:
        out.write("".join(value + "\r\n" for value in control).encode("ascii"))


if __name__ == "__main__":
    main()
