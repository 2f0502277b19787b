/*
 * Checks the picture-viewing calls of both programs on a VirtualPlatform that records each picture
 * shown, the text screen, bells and a script of keys and mouse events. ShowLinkedPicture, the
 * reader's call, shows a picture until a key or a released mouse button, then restores the page of
 * text. ShowPicture and ShowPictureAndWait are the generator's calls. A missing or unreadable
 * file, an unknown layout or a missing graphics adapter gives a centred message with a prompt. The
 * one exception is a missing adapter in the generator, which throws a FileError.
 */
#include "pictures/picture_viewing.hpp"

#include <gtest/gtest.h>

#include "pictures/pcx_library.hpp"
#include "platform/virtual_platform.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace lexi::pictures {
namespace {

using lexi::testing::PatternImage;
using lexi::testing::PixelImage;
using lexi::testing::RgbTriple;
using lexi::testing::TrueColourPcx;

// Colours that the 16-colour mode shows exactly: every component 00h, 55h, AAh or FFh.
std::array<RgbTriple, 16> EgaExactColormap() {
  // Each component is a level from 0 to 3 times 55h. For example, entry 6 has red level 2 (AAh),
  // green level 1 (55h) and blue level 1 (55h).
  std::array<RgbTriple, 16> map{};
  for (int i = 0; i < 16; ++i) {
    map[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i & 3) * 0x55),
                                        static_cast<std::uint8_t>(((i >> 2) & 3) * 0x55),
                                        static_cast<std::uint8_t>((3 - (i & 3)) * 0x55)};
  }
  return map;
}

struct ViewingFixture {
  // The page drawn here is 24 numbered lines, a status line and the cursor at row 3, column 7.
  // Tests compare against it after a picture to check that the text screen came back.
  explicit ViewingFixture(const ConsoleStyle& style = kReaderStyle) : console(platform, style) {
    platform.MouseReset();
    // A page of text to come back to.
    console.SelectNormal();
    console.ClearScreen();
    for (int row = 1; row <= 24; ++row) {
      console.Locate(row, 1);
      console.Print("Line " + std::to_string(row) + " of the page");
    }
    console.Locate(25, 2);
    console.Print("PgUp Home <Q>uit");
    console.Locate(3, 7);
  }
  void WritePicture(const std::string& name, const PixelImage& image,
                    const std::array<RgbTriple, 16>& colormap, std::uint8_t version = 5) {
    lexi::testing::PcxLayout layout;
    // Versions other than 5 are written to check which program loads the colormap.
    layout.version = version;
    dir.Write(name, lexi::testing::PlanarPcx(image, colormap, layout));
  }
  std::string Row(int row) const { return platform.Screen().RowTrimmed(row); }

  lexi::testing::TempDir dir;
  VirtualPlatform platform;
  Console console;
};

// Every cell, and the cursor position, must match.
bool SameScreen(const TextScreen& a, const TextScreen& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      if (!(a.At(row, col) == b.At(row, col))) return false;
    }
  }
  return a.Cursor().row == b.Cursor().row && a.Cursor().col == b.Cursor().col;
}

TEST(ShowLinkedPicture, ShowsThePictureUntilAKeyAndBringsThePageBack) {
  ViewingFixture f;
  const PixelImage image = PatternImage(100, 60, 16);
  f.WritePicture("pic1.pcx", image, EgaExactColormap());
  const TextScreen before = f.platform.Screen();
  // The space ends the picture; Q must still be queued afterwards.
  f.platform.Type(" Q");

  ShowLinkedPicture(f.console, "PIC1.PCX");

  ASSERT_EQ(f.platform.Pictures().size(), 1u);
  const RgbImage& shown = f.platform.Pictures()[0];
  // The shown image has the mode's full 640 by 350 size, not the picture's 100 by 60.
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 350);
  int wrong = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      const RgbTriple c = EgaExactColormap()[image.At(x, y)];
      // Pixels are three bytes (red, green, blue), stored row by row with 640 pixels per row, so
      // pixel (x, y) starts at (y * 640 + x) * 3.
      const auto at = static_cast<std::size_t>((y * 640 + x) * 3);
      wrong +=
          shown.pixels[at] != c[0] || shown.pixels[at + 1] != c[1] || shown.pixels[at + 2] != c[2];
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(f.platform.PictureShowing());
  EXPECT_TRUE(SameScreen(f.platform.Screen(), before));
  EXPECT_EQ(f.platform.BellCount(), 0);
  // The space bar was taken; the next key is still there for the page.
  EXPECT_EQ(f.platform.PollKey(), Key::Char('Q'));
}

TEST(ShowLinkedPicture, MouseButtonEndsThePictureOnlyOnceReleased) {
  ViewingFixture f;
  f.WritePicture("PIC1.PCX", PatternImage(8, 8, 16), EgaExactColormap());
  // Button 1 is pressed and never released.
  f.platform.Mouse(MouseEvent{80, 80, 1});
  // With no release in the script, running out of script throws ScriptExhausted while the picture
  // is still up.
  EXPECT_THROW(ShowLinkedPicture(f.console, "PIC1.PCX"), ScriptExhausted);
  EXPECT_TRUE(f.platform.PictureShowing());  // still waiting for the release

  ViewingFixture g;
  g.WritePicture("PIC1.PCX", PatternImage(8, 8, 16), EgaExactColormap());
  // Button 2 is pressed, x is typed, and then the button is released. Afterwards the picture is
  // off and Q remains for the page.
  g.platform.Mouse(MouseEvent{80, 80, 2}).Type("x").Mouse(MouseEvent{80, 80, 0}).Type("Q");
  ShowLinkedPicture(g.console, "PIC1.PCX");
  EXPECT_FALSE(g.platform.PictureShowing());
  EXPECT_EQ(g.platform.PollKey(), Key::Char('Q'));
}

// Ctrl+C over a picture leaves the program, but only after the text screen is back.
TEST(ShowLinkedPicture, CtrlCTakesThePictureOffBeforeLeaving) {
  ViewingFixture f;
  f.WritePicture("PIC1.PCX", PatternImage(8, 8, 16), EgaExactColormap());
  // 03h is Ctrl+C.
  f.platform.Type("\x03");
  EXPECT_THROW(ShowLinkedPicture(f.console, "PIC1.PCX"), LeaveRequested);
  EXPECT_EQ(f.platform.Pictures().size(), 1u);
  EXPECT_FALSE(f.platform.PictureShowing());
}

TEST(ShowLinkedPicture, MissingPictureGivesTheNotFoundMessage) {
  ViewingFixture f;
  f.dir.Write("BROKEN.PCX", "not a picture at all");
  // A missing file and a file that is not a picture both give the same not-found message.
  for (const std::string name : {"NOPE.PCX", "BROKEN.PCX"}) {
    SCOPED_TRACE(name);
    const int bells = f.platform.BellCount();
    f.platform.Type(" ");
    ShowLinkedPicture(f.console, name);
    EXPECT_EQ(f.platform.BellCount(), bells + 1);
    const std::string line = "File " + name + " not found.";
    // The message is centred on row 10. "File NOPE.PCX not found." is 24 characters, so 28 spaces
    // come before it.
    EXPECT_EQ(f.Row(10), std::string((80 - line.size()) / 2, ' ') + line);
    EXPECT_EQ(f.Row(1), "");
    EXPECT_EQ(f.platform.Screen().At(10, 40).attr, 15);
    EXPECT_NE(f.Row(25).find("Press space bar to continue."), std::string::npos);
    EXPECT_TRUE(f.platform.Pictures().empty());
    // The scripted space was taken by the prompt.
    EXPECT_TRUE(f.platform.ScriptDone());
  }
  // Escape at the prompt leaves the program instead of returning to the page.
  f.platform.Type("\x1b");
  EXPECT_THROW(ShowLinkedPicture(f.console, "NOPE.PCX"), LeaveRequested);
}

// The adapter is asked before the file: a missing picture gets no bell and no not-found message.
TEST(ShowLinkedPicture, NoGraphicsAdapterGivesTheDisplayCardMessage) {
  ViewingFixture f;
  // Adapter class 1 stands for no graphics adapter in these tests.
  f.platform.SetAdapterClass(1);
  f.platform.Type(" ");
  ShowLinkedPicture(f.console, "MISSING.PCX");
  for (const auto& [row, text] : {std::pair<int, std::string>{10,
                                                              "You do not have the necessary "
                                                              "display card to display"},
                                  {11, "pictures of this resolution."}}) {
    EXPECT_EQ(f.Row(row), std::string((80 - text.size()) / 2, ' ') + text);
  }
  EXPECT_NE(f.Row(25).find("Press space bar to continue."), std::string::npos);
  EXPECT_EQ(f.platform.BellCount(), 0);
  EXPECT_TRUE(f.platform.Pictures().empty());
}

TEST(ShowLinkedPicture, ReaderLoadsTheColormapWhateverTheVersion) {
  ViewingFixture f;
  // A one-pixel picture of colour 6, with colormap entry 6 set to magenta.
  PixelImage image{1, 1, {6}};
  std::array<RgbTriple, 16> map{};
  map[6] = {0xFF, 0x00, 0xFF};
  // Written as Version 3; the reader still takes its colormap from it.
  f.WritePicture("V3.PCX", image, map, 3);
  f.platform.Type(" ");
  ShowLinkedPicture(f.console, "V3.PCX");
  ASSERT_EQ(f.platform.Pictures().size(), 1u);
  const auto& px = f.platform.Pictures()[0].pixels;
  EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{255, 0, 255}));
}

TEST(PictureKinds, TrueColourIsShownAtItsOwnSizeInBothPrograms) {
  for (const ConsoleStyle* style : {&kReaderStyle, &kGeneratorStyle}) {
    ViewingFixture f(*style);
    f.dir.Write("PHOTO.PCX", TrueColourPcx());
    f.platform.Type(" ");
    if (style == &kReaderStyle) {
      ShowLinkedPicture(f.console, "PHOTO.PCX");
    } else {
      // The generator is given a lower-case name, so its lookup also ignores case.
      ShowPictureAndWait(f.console, "photo.pcx");
    }
    ASSERT_EQ(f.platform.Pictures().size(), 1u);
    const RgbImage& shown = f.platform.Pictures()[0];
    EXPECT_EQ(shown.width, 3);
    EXPECT_EQ(shown.height, 2);
    // A true-colour picture is shown at its own 3 by 2 size and does not fill the monitor.
    EXPECT_FALSE(shown.fills_monitor);
    // Three bytes per pixel, row by row. The first row is red, blue and (10h, 20h, 30h); the
    // second is three pixels of (C8h, 07h, 07h).
    const std::vector<std::uint8_t> expected = {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
                                                0x10, 0x20, 0x30, 0xC8, 0x07, 0x07,
                                                0xC8, 0x07, 0x07, 0xC8, 0x07, 0x07};
    EXPECT_EQ(shown.pixels, expected);
    EXPECT_FALSE(f.platform.PictureShowing());
  }
}

// Layouts that no decoder knows get a message naming the picture, never a garbled screen.
TEST(PictureKinds, UnknownLayoutsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    int bits_per_pixel, nplanes;
  };
  for (const Case& c : {Case{"4 bits in 1 plane", 4, 1}, Case{"2 bits in 1 plane", 2, 1},
                        Case{"8 bits in 2 planes", 8, 2}, Case{"1 bit in 8 planes", 1, 8}}) {
    SCOPED_TRACE(c.what);
    lexi::testing::PcxFields fields;
    fields.bits_per_pixel = static_cast<std::uint8_t>(c.bits_per_pixel);
    fields.nplanes = static_cast<std::uint8_t>(c.nplanes);
    fields.xmax = 7;
    fields.ymax = 7;
    // The 2000 data bytes and the closing palette mean a short file is not the cause, so the
    // refusal comes from the layout itself.
    const std::string bytes = lexi::testing::PcxHeaderBytes(fields) + std::string(2000, '\x01') +
                              lexi::testing::PcxPaletteBytes({});
    ViewingFixture reader;
    reader.dir.Write("ODD.PCX", bytes);
    reader.platform.Type(" ");
    ShowLinkedPicture(reader.console, "ODD.PCX");
    EXPECT_EQ(reader.platform.BellCount(), 1);
    const std::string line = "Cannot show this kind of picture: ODD.PCX";
    EXPECT_EQ(reader.Row(10), std::string((80 - line.size()) / 2, ' ') + line);
    EXPECT_NE(reader.Row(25).find("Press space bar to continue."), std::string::npos);
    EXPECT_TRUE(reader.platform.Pictures().empty());

    ViewingFixture generator(kGeneratorStyle);
    generator.dir.Write("ODD.PCX", bytes);
    // The generator returns false and asks for any key on row 11, while the reader waits for the
    // space bar on row 25.
    EXPECT_FALSE(ShowPicture(generator.console, "ODD.PCX"));
    EXPECT_NE(generator.Row(10).find("Cannot show this kind of picture: ODD.PCX"),
              std::string::npos);
    EXPECT_NE(generator.Row(11).find("Press any key to continue."), std::string::npos);
  }
}

TEST(GeneratorShowPicture, NotFoundAsksForAnyKey) {
  ViewingFixture f(kGeneratorStyle);
  EXPECT_FALSE(ShowPicture(f.console, "GONE.PCX"));
  EXPECT_EQ(f.platform.BellCount(), 1);
  EXPECT_NE(f.Row(10).find("File GONE.PCX not found."), std::string::npos);
  EXPECT_NE(f.Row(11).find("Press any key to continue."), std::string::npos);

  // z answers the prompt, so Q is left.
  f.platform.Type("zQ");
  ShowPictureAndWait(f.console, "GONE.PCX");
  EXPECT_EQ(f.platform.PollKey(), Key::Char('Q'));
  EXPECT_TRUE(f.platform.Pictures().empty());
}

TEST(GeneratorShowPicture, KeepsTheModesColoursForOldVersions) {
  ViewingFixture f(kGeneratorStyle);
  PixelImage image{1, 1, {6}};
  std::array<RgbTriple, 16> map{};
  map[6] = {0xFF, 0x00, 0xFF};
  f.WritePicture("V3.PCX", image, map, 3);
  f.WritePicture("V5.PCX", image, map, 5);
  // ShowPictureAndWait takes one key per picture: a ends the first and b the second.
  f.platform.Type("ab");
  ShowPictureAndWait(f.console, "V3.PCX");
  ShowPictureAndWait(f.console, "v5.pcx");
  ASSERT_EQ(f.platform.Pictures().size(), 2u);
  const auto& v3 = f.platform.Pictures()[0].pixels;
  const auto& v5 = f.platform.Pictures()[1].pixels;
  // Version 3 keeps the mode's colour 6, brown, while version 5 gets the colormap's magenta.
  EXPECT_EQ((std::array<int, 3>{v3[0], v3[1], v3[2]}), (std::array<int, 3>{170, 85, 0}));  // brown
  EXPECT_EQ((std::array<int, 3>{v5[0], v5[1], v5[2]}), (std::array<int, 3>{255, 0, 255}));
  EXPECT_FALSE(f.platform.PictureShowing());
}

TEST(GeneratorShowPicture, NoGraphicsAdapterIsAnIllegalFunction) {
  ViewingFixture f(kGeneratorStyle);
  f.WritePicture("PIC1.PCX", PatternImage(8, 8, 16), EgaExactColormap());
  f.platform.SetAdapterClass(1);
  // In the generator a missing adapter is thrown to the caller as an error naming the picture,
  // instead of a message, and nothing is shown.
  try {
    ShowPicture(f.console, "PIC1.PCX");
    FAIL() << "no error";
  } catch (const files::FileError& e) {
    EXPECT_EQ(e.Code(), files::error::kIllegalFunction);
    EXPECT_EQ(e.Name(), "PIC1.PCX");
  }
  EXPECT_TRUE(f.platform.Pictures().empty());
}

}  // namespace
}  // namespace lexi::pictures
