// A document made by lxgen opens in lxread with the same links.
#include <gtest/gtest.h>

#include "generator_harness.hpp"
#include "reader/reader.hpp"

namespace lexi::testing {
namespace {

TEST(GeneratorRoundTrip, TheReaderFollowsTheLinksTheGeneratorMade) {
  TempDir dir;
  dir.Write("guide.txt", NumberedLines(120, "Topic "));
  VirtualPlatform gen;
  OpenNewText(gen, "guide.txt");
  // Link 1: line 3, columns 1-5, to line 100. Link 2: line 100, columns 7-9, to line 3.
  gen.PressExtended(scan::kDown).PressExtended(scan::kDown).Type("m");
  for (int i = 0; i < 4; ++i) gen.PressExtended(scan::kRight);
  gen.Type("\r").Type("s").Type("topic 100\r").Type("m");
  gen.Type("stopic 100\r");
  for (int i = 0; i < 6; ++i) gen.PressExtended(scan::kRight);
  gen.Type("m").PressExtended(scan::kRight).PressExtended(scan::kRight).Type("\r");
  gen.PressExtended(scan::kHome).PressExtended(scan::kDown).PressExtended(scan::kDown).Type("m");
  gen.Type("dyq");
  EXPECT_TRUE(RunGen(gen).ended);
  EXPECT_EQ(dir.Read("guide.LXF"),
            CrLf({"guide.txt", "120", "2", "3", "1", "5", "99", "100", "7", "9", "2"}));

  VirtualPlatform reader;
  reader.Type("yy");
  reader.PressExtended(scan::kDown).PressExtended(scan::kDown).Type("j");  // to line 100
  for (int i = 0; i < 7; ++i) reader.PressExtended(scan::kRight);
  reader.Type("j");  // back to line 3
  try {
    RunReader(reader, "guide");
  } catch (const ScriptExhausted&) {
  }
  const TextScreen& screen = reader.Screen();
  EXPECT_EQ(screen.RowTrimmed(1), "Topic 3");
  EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(11, 0));
  EXPECT_EQ(screen.At(1, 6).attr, MakeAttr(15, 0));
}

}  // namespace
}  // namespace lexi::testing
