/*
 * Checks the example GUIDE document: its control file reads without problems, its text lines and
 * links agree with each other, and a session can reach its picture and its appendix by searching
 * and following links. The examples folder comes from LEXI_SOURCE_DIR when that is set. Otherwise
 * it is found three folders up from this source file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.hpp"
#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

std::filesystem::path Examples() {
  const char* source = std::getenv("LEXI_SOURCE_DIR");
  if (source != nullptr) return std::filesystem::path(source) / "examples";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
}

// Splits the text on CR LF, which must end every line; bytes after the last pair fail the
// expectation and are left out of the result.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
  return lines;
}

TEST(SampleDocument, EveryLinkCoversAWordAndLeadsIntoTheDocument) {
  const ControlFileReading reading = ReadControlFile(files::ReadWholeFile(Examples() / "GUIDE.LXF"),
                                                     "GUIDE.LXF", ControlTolerance::kGenerator);
  EXPECT_EQ(reading.problems, Problems{});
  const ControlFile& control = reading.control;
  ASSERT_EQ(control.text_file_name, "GUIDE.TXT");
  const auto lines = TextLines(files::ReadWholeFile(Examples() / "GUIDE.TXT"));
  ASSERT_EQ(control.line_count, static_cast<std::int32_t>(lines.size()));
  for (const auto& line : lines) {
    // Each text line must fit in 79 columns and hold no byte below 32.
    EXPECT_LE(line.size(), 79u) << line;
    for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32) << line;
  }
  ASSERT_FALSE(control.links.empty());
  bool picture = false;
  for (const Link& link : control.links) {
    // Link lines and columns are 1-based and the columns inclusive, so a link on columns 5 to 8
    // covers a four-character word. The word must start and end on a non-blank.
    ASSERT_GE(link.line, 1);
    ASSERT_LE(link.line, control.line_count);
    const std::string& text = lines[static_cast<std::size_t>(link.line - 1)];
    ASSERT_GE(link.first_col, 1);
    ASSERT_LE(link.first_col, link.last_col);
    ASSERT_LE(static_cast<std::size_t>(link.last_col), text.size()) << text;
    EXPECT_NE(text[static_cast<std::size_t>(link.first_col - 1)], ' ') << text;
    EXPECT_NE(text[static_cast<std::size_t>(link.last_col - 1)], ' ') << text;
    // The target is only checked to lie from 0 to line_count - 1.
    EXPECT_GE(link.target, 0);
    EXPECT_LT(link.target, control.line_count);
    const std::string word =
        text.substr(static_cast<std::size_t>(link.first_col - 1),
                    static_cast<std::size_t>(link.last_col - link.first_col + 1));
    // A link word ending in .PCX names a picture that must exist in the examples folder, and the
    // document must hold at least one such link.
    if (word.ends_with(".PCX")) {
      picture = true;
      EXPECT_TRUE(std::filesystem::exists(Examples() / word)) << word;
    }
  }
  EXPECT_TRUE(picture);
}

TEST(SampleDocument, OpensAndItsPictureAndAppendixAreReachable) {
  ReaderSession session;
  for (const char* name : {"GUIDE.LXF", "GUIDE.TXT", "PICTURE.PCX"}) {
    session.Dir().Write(name, files::ReadWholeFile(Examples() / name));
  }
  // The search puts the hit line on row 1 with the cursor on the word, so j follows that link and
  // the space comes back from the picture.
  session.Keys("sPICTURE.PCX\rj ");  // find the picture link, show the picture, come back
  EXPECT_FALSE(session.Run("guide"));
  EXPECT_EQ(session.Machine().Pictures().size(), 1u);
  EXPECT_NE(session.Row(1).find("PICTURE.PCX"), std::string::npos);

  ReaderSession appendix;
  for (const char* name : {"GUIDE.LXF", "GUIDE.TXT"}) {
    appendix.Dir().Write(name, files::ReadWholeFile(Examples() / name));
  }
  // Starts from no command-line name, so the reader finds the control file on its own.
  appendix.Keys("sappendix\rj").Ext(scan::kHome);
  EXPECT_FALSE(appendix.Run());
  EXPECT_EQ(appendix.Row(1), "Appendix: a second section");
}

}  // namespace
}  // namespace lexi::testing
