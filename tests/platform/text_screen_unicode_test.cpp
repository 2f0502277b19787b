#include <gtest/gtest.h>

#include "platform/terminal_keys.hpp"
#include "platform/text_screen.hpp"

namespace lexi {
namespace {

TEST(TextScreenUnicode, WideCharactersFillTwoCellsAndNeverPassTheLastColumn) {
  TextScreen screen;
  // "日" is wide; a combining acute joins the e before it.
  EXPECT_EQ(screen.WriteUtf8(1, 1,
                             "a\xE6\x97\xA5"
                             "e\xCC\x81"
                             "b",
                             0x07),
            6);
  EXPECT_EQ(screen.RowUtf8Trimmed(1),
            "a\xE6\x97\xA5"
            "e\xCC\x81"
            "b");
  EXPECT_TRUE(screen.At(1, 2).wide);
  EXPECT_TRUE(screen.At(1, 3).IsRightHalf());
  EXPECT_EQ(screen.At(1, 4).uni, U'e');
  EXPECT_EQ(screen.At(1, 4).marks[0], U'\u0301');
  EXPECT_EQ(screen.At(1, 5).ch, 'b');
  // The byte form shows what code page 437 has, '?' for the rest.
  EXPECT_EQ(screen.RowTrimmed(1), "a? eb");

  // A wide character that would reach past the limit leaves a blank in the one cell left.
  TextScreen edge;
  EXPECT_EQ(edge.WriteUtf8(2, 78,
                           "x\xE6\x97\xA5"
                           "y",
                           0x07, 79),
            80);
  EXPECT_EQ(edge.At(2, 79).ch, ' ');
  EXPECT_FALSE(edge.At(2, 79).wide);
  EXPECT_EQ(edge.At(2, 80).uni, 0u);
  TextScreen last;
  last.PutChar(3, 80, U'\u65E5', 0x07);
  EXPECT_FALSE(last.At(3, 80).wide);
  EXPECT_EQ(last.At(3, 80).ch, ' ');
}

TEST(TextScreenUnicode, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  TextScreen screen;
  screen.WriteUtf8(1, 1, "\xE6\x97\xA5\xE6\x97\xA5", 0x07);
  screen.Put(1, 2, 'x', 0x07);  // over the right half of the first
  EXPECT_EQ(screen.RowUtf8Trimmed(1), " x\xE6\x97\xA5");
  screen.Put(1, 3, 'y', 0x07);  // over the left half of the second
  EXPECT_EQ(screen.RowUtf8Trimmed(1), " xy");
  EXPECT_FALSE(screen.At(1, 4).IsRightHalf());
  // A scroll of part of the row cuts no character in two.
  screen.WriteUtf8(2, 1, "ab\xE6\x97\xA5", 0x07);
  screen.Fill(2, 1, 2, 3, 0x07);
  EXPECT_EQ(screen.RowUtf8Trimmed(2), "");
}

TEST(TextScreenUnicode, ControlCharactersShowAsSymbolsAndBidiControlsAsNothing) {
  // U+009B and ESC would start control sequences on the terminal, U+202E would turn the text
  // round; a form feed is a page break. Each control keeps its one cell, so columns still count.
  TextScreen screen;
  EXPECT_EQ(screen.WriteUtf8(1, 1,
                             "a\xC2\x9B\x0C\x7F\x1B"
                             "b\xE2\x80\xAE"
                             "cd",
                             0x07),
            9);
  EXPECT_EQ(screen.RowUtf8Trimmed(1),
            "a\xEF\xBF\xBD \xE2\x90\xA1\xE2\x90\x9B"
            "bcd");
  // Put straight into a cell, a control shows the same way.
  screen.PutChar(2, 1, 0x1B, 0x07);
  EXPECT_EQ(screen.At(2, 1).uni, U'\u241B');
}

TEST(TextScreenUnicode, CodePage437CellsReadAsTheirCharacters) {
  TextScreen screen;
  screen.Write(1, 1, "caf\x82 \xC9\xCD\xBB", 0x07);
  EXPECT_EQ(screen.RowTrimmed(1), "caf\x82 \xC9\xCD\xBB");
  EXPECT_EQ(screen.RowUtf8Trimmed(1), "caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
}

TEST(TextScreenUnicode, TypedCharactersBeyondCodePage437ArriveAsTypedKeys) {
  // The keyboard's own characters stay bytes; others come with the character, controls do not.
  EXPECT_EQ(DecodeKeys({TerminalInput::Char(U'\u00E9'), TerminalInput::Char(U'\u65E5'),
                        TerminalInput::Char(U'\u20AC'), TerminalInput::Char(U'\u0085')}),
            (std::vector<Key>{Key::Char(130), Key::Typed(U'\u65E5'), Key::Typed(U'\u20AC')}));
}

}  // namespace
}  // namespace lexi
