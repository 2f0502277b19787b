#include "platform/terminal_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace lexi {
namespace {

TEST(PictureSupport, TheTerminalAnswersDecideTheProtocol) {
  struct Case {
    const char* what;
    std::string answers;
    PictureProtocol protocol;
    int cell_width;
    int cell_height;
  };
  const Case cases[] = {
      {"kitty", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c", PictureProtocol::kKitty, 10, 20},
      {"kitty refusing", "\033_Gi=31;ENOTSUPPORTED\033\\\033[?62;22c", PictureProtocol::kSymbols, 0,
       0},
      {"sixel", "\033[6;16;8t\033[?63;1;2;4;6;9;15;22c", PictureProtocol::kSixel, 8, 16},
      {"class 4 is no sixel", "\033[?4;6c", PictureProtocol::kSymbols, 0, 0},
      {"vt100", "\033[?1;2c", PictureProtocol::kSymbols, 0, 0},
      {"silence", "", PictureProtocol::kSymbols, 0, 0},
      {"44 is not 4", "\033[?62;44c", PictureProtocol::kSymbols, 0, 0},
  };
  for (const Case& c : cases) {
    const PictureSupport support = ParseTerminalAnswers(c.answers);
    EXPECT_EQ(support.protocol, c.protocol) << c.what;
    EXPECT_EQ(support.cell_width, c.cell_width) << c.what;
    EXPECT_EQ(support.cell_height, c.cell_height) << c.what;
  }
}

TEST(PictureSupport, HugeNumbersInAnswersAreNoCellSize) {
  const PictureSupport support =
      ParseTerminalAnswers("\033[6;99999999999;4294967306t\033[?62;99999999999;4c");
  EXPECT_EQ(support.cell_height, 1000000);
  EXPECT_EQ(support.cell_width, 1000000);
  EXPECT_EQ(support.protocol, PictureProtocol::kSixel);
}

TEST(PictureSupport, KeysTypedAmongTheAnswersAreKept) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string typed;
  };
  const Case cases[] = {
      {"answers only", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c", ""},
      {"keys around them", "y\033_Gi=31;OK\033\\n\033[6;20;10t\033[B\033[?62;22cq", "yn\033[Bq"},
      {"cursor and page keys", "\033[6~\033OA\033[?1;2c", "\033[6~\033OA"},
      {"kitty answer cut off", "a\033_Gi=31;O", "a"},
      {"alt+letter", "\033x\033[?1;2c", "\033x"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutTerminalAnswers(c.bytes), c.typed) << c.what;
}

TEST(PictureSupport, AForcedChoiceWins) {
  const PictureSupport sixel{PictureProtocol::kSixel, 8, 16};
  EXPECT_EQ(ChooseProtocol(sixel, "kitty").protocol, PictureProtocol::kKitty);
  EXPECT_EQ(ChooseProtocol(sixel, "SYMBOLS").protocol, PictureProtocol::kSymbols);
  EXPECT_EQ(ChooseProtocol(sixel, "").protocol, PictureProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(sixel, "nonsense").protocol, PictureProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(sixel, "kitty").cell_width, 8);
}

TEST(PictureFit, TheLargest43AreaOfTheTerminal) {
  struct Case {
    int cols, rows, cell_w, cell_h;
    PictureArea area;
  };
  const Case cases[] = {
      {80, 25, 10, 20, {67, 25}},   // 800 x 500 pixels: height limits, 667 x 500
      {80, 60, 10, 20, {80, 30}},   // 800 x 1200: width limits, 800 x 600
      {200, 50, 8, 16, {133, 50}},  // 1600 x 800: 1067 x 800
      {80, 25, 0, 0, {67, 25}},     // unknown cells count as 1 x 2
      {1, 1, 10, 20, {1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitPicture(c.cols, c.rows, c.cell_w, c.cell_h), c.area) << c.cols << "x" << c.rows;
}

TEST(PictureRender, SymbolsArePlacedRowByRowFromTheTopLeft) {
  RgbImage image{8, 6, std::vector<std::uint8_t>(8 * 6 * 3, 0)};
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) image.pixels[i] = 255;  // red
  const std::string out = RenderPicture(image, PictureSupport{}, PictureArea{8, 3}, 256);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.rfind("\033[1;1H", 0), 0u);
  EXPECT_NE(out.find("\033[2;1H"), std::string::npos);
  EXPECT_NE(out.find("\033[3;1H"), std::string::npos);
  EXPECT_EQ(out.find("\033[4;1H"), std::string::npos);
  // No bare line feeds: in raw mode they would not return to column 1.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 0);
  EXPECT_EQ(out.substr(out.size() - 4), "\033[0m");
}

TEST(PictureRender, AnEmptyOrShortImageDrawsNothing) {
  EXPECT_EQ(RenderPicture(RgbImage{}, PictureSupport{}, PictureArea{8, 3}, 256), "");
  RgbImage shortImage{4, 4, std::vector<std::uint8_t>(10, 0)};
  EXPECT_EQ(RenderPicture(shortImage, PictureSupport{}, PictureArea{8, 3}, 256), "");
}

TEST(PictureRender, KittyKeepsTheCursorAndIsRemovedAfterwards) {
  RgbImage image{4, 3, std::vector<std::uint8_t>(4 * 3 * 3, 128)};
  const PictureSupport kitty{PictureProtocol::kKitty, 10, 20};
  const std::string out = RenderPicture(image, kitty, PictureArea{4, 2}, 256);
  EXPECT_NE(out.find("\033_G"), std::string::npos);
  EXPECT_NE(out.find("C=1"), std::string::npos);
  EXPECT_EQ(PictureRemoval(kitty), "\033_Ga=d\033\\");
  EXPECT_EQ(PictureRemoval(PictureSupport{}), "");
}

TEST(PictureRender, SixelTurnsScrollingOffAroundThePicture) {
  RgbImage image{4, 3, std::vector<std::uint8_t>(4 * 3 * 3, 200)};
  const std::string out =
      RenderPicture(image, PictureSupport{PictureProtocol::kSixel, 10, 20}, PictureArea{4, 2}, 256);
  EXPECT_EQ(out.rfind("\033[?80h", 0), 0u);
  EXPECT_NE(out.find("\033P"), std::string::npos);  // the sixel data itself
  EXPECT_NE(out.find("\033[?80l"), std::string::npos);
}

}  // namespace
}  // namespace lexi
