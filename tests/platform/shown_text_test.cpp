#include "platform/shown_text.hpp"

#include <gtest/gtest.h>

#include "platform/platform.hpp"

namespace lexi {
namespace {

// What a terminal would act on never passes; what it would only show passes unchanged.
// A message too wide for its place: the path gives way from its start, at a directory where it
// can; a message is cut only after a whole word.
TEST(PathMessage, FitsByShorteningThePathThenAfterAWord) {
  struct Case {
    PathMessage message;
    std::size_t width;
    std::string_view fitted;
  };
  const Case cases[] = {
      {{"Printed to ", "out.prn", ""}, 80, "Printed to out.prn"},
      {{"Printed to ", "/home/ann/printouts/2026/december/guide.prn", ""},
       40,
       "Printed to .../2026/december/guide.prn"},
      {{"Printer error: ", "/nonexistent/dir/out", ": No such file or directory."},
       63,
       "Printer error: /nonexistent/dir/out: No such file or directory."},
      {{"Printer error: ", "/nonexistent/dir/out", ": No such file or directory."},
       55,
       "Printer error: .../dir/out: No such file or directory."},
      // The file's name is never cut: the message is, after a word.
      {{"Printed to ", "averyveryverylongname.prn", ""}, 25, "Printed to..."},
      {{"Printer error: ", "/tmp/u25/out/deeper/printout.prn", ": No such file or directory."},
       51,
       "Printer error: .../printout.prn: No such file or..."},
      // No path to give way: whole words, and a sign that some are left out.
      {{"Printer error: lp: Error - No default destination.", "", ""},
       30,
       "Printer error: lp: Error -..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.Whole());
    const std::string fitted = c.message.Fitted(c.width);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(fitted.size(), c.width);
  }
}

TEST(SafeText, ControlsAndBidiControlsBecomeVisibleEscapes) {
  struct Case {
    std::string_view bytes;
    std::string_view shown;
  };
  for (const Case& c : {
           Case{"notes.TXT: line 3", "notes.TXT: line 3"},
           Case{"caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5"},  // UTF-8 as it is
           Case{"C:\\DOCS\\GUIDE.TXT", "C:\\DOCS\\GUIDE.TXT"},            // DOS names stay readable
           Case{"a\x1B[2Jb\x07", "a\\x1B[2Jb\\x07"},
           Case{"\x1B]52;c;cHduZWQ=\x07", "\\x1B]52;c;cHduZWQ=\\x07"},  // OSC 52, the clipboard
           Case{std::string_view("nul\0tab\tdel\x7F", 12), "nul\\x00tab\\x09del\\x7F"},
           Case{"csi\xC2\x9B"
                "2J",
                "csi\\u009B2J"},  // a C1 control written in UTF-8
           Case{"raw\x9B"
                "2J\x82",
                "raw\\x9B2J\\x82"},                                // bytes that are no UTF-8
           Case{"evil\xE2\x80\xAEtxt.exe", "evil\\u202Etxt.exe"},  // right-to-left override
           Case{"\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},   // isolates
           Case{"\xE2\x80\x8F", "\xE2\x80\x8F"},  // a right-to-left mark only marks: kept
       }) {
    EXPECT_EQ(SafeText(c.bytes), c.shown) << c.bytes;
  }
}

TEST(SafeText, CodePage437BytesShowAsThePcShowsThemAndControlsAsEscapes) {
  EXPECT_EQ(SafeTextCp437("D\x82j\x85 \xC9\xCD"), "D\xC3\xA9j\xC3\xA0 \xE2\x95\x94\xE2\x95\x90");
  EXPECT_EQ(SafeTextCp437("go\x1B[H\x9B"), "go\\x1B[H\xC2\xA2");
}

TEST(SafeCellCharacter, OneCellForEveryControlAndNoneForABidiControl) {
  struct Case {
    char32_t ch;
    char32_t shown;
  };
  for (const Case& c : {
           Case{U'a', U'a'},
           Case{U'\u65E5', U'\u65E5'},
           Case{0x1B, U'\u241B'},
           Case{0x00, U'\u2400'},
           Case{0x07, U'\u2407'},
           Case{0x0C, U' '},  // the form feed is a page break, shown as a blank
           Case{0x7F, U'\u2421'},
           Case{0x9B, U'\uFFFD'},
           Case{U'\u202E', 0},
           Case{U'\u2067', 0},
           Case{U'\u0301', U'\u0301'},
       }) {
    EXPECT_EQ(SafeCellCharacter(c.ch), c.shown) << static_cast<unsigned>(c.ch);
  }
}

}  // namespace
}  // namespace lexi
