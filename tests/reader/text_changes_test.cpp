// A text file that changes, vanishes or fails under the reader after loading: the reader says so
// and shows no text read from the wrong places, whether it was refilling the page's window,
// searching or printing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "reader/reader_session.hpp"
#include "support/file_faults.hpp"

namespace lexi::testing {
namespace {

constexpr int kLines = 2000;  // more than the window holds: later pages are read from the file
constexpr std::string_view kChanged =
    "File T.TXT has changed or gone. Press space bar to continue.";

// What happens to T.TXT, and when.
enum class When { kBeforeOpening, kWhileReading };
enum class What { kVanishes, kShrinks, kReadFails };

// Arranges for the change to hit the first reading of T.TXT after the load (the load opens it
// once): before it is opened again, or between its open and its first read.
void Arrange(FileFaults& faults, When when, What what) {
  std::function<void()> change;
  switch (what) {
    case What::kVanishes:
      change = [] { std::filesystem::remove("T.TXT"); };
      break;
    case What::kShrinks:
      change = [] {
        std::filesystem::resize_file("T.TXT", std::filesystem::file_size("T.TXT") / 3);
      };
      break;
    case What::kReadFails:
      change = [&faults] { faults.Fail(FileCall::kPread, EIO, 0, "T.TXT"); };
      break;
  }
  if (when == When::kBeforeOpening) {
    faults.Before(FileCall::kOpen, change, 1, "T.TXT");
  } else {
    faults.Before(
        FileCall::kOpen, [&faults, change] { faults.Before(FileCall::kPread, change, 0, "T.TXT"); },
        1, "T.TXT");
  }
}

struct Step {
  const char* what;
  const char* keys;  // after the document is open
  bool end_key;      // End first
};

TEST(ReaderTextChanges, RefillSearchAndPrintSayTheTextChangedAndShowNoWrongText) {
  const Step steps[] = {
      {"refill", "", true},
      {"search", "sline 1500\r", false},
      {"print", "p ", false},
  };
  for (const Step& step : steps) {
    for (const When when : {When::kBeforeOpening, When::kWhileReading}) {
      for (const What what : {What::kVanishes, What::kShrinks, What::kReadFails}) {
        // A file open already is still read when it vanishes; a read error arranged before the
        // open strikes the first read after it.
        if (what != What::kShrinks && when == When::kWhileReading) continue;
        SCOPED_TRACE(std::string(step.what) +
                     (when == When::kBeforeOpening ? ", before" : ", while") + " " +
                     std::to_string(static_cast<int>(what)));
        ReaderSession session;
        WriteDocument(session.Dir(), "T", NumberedLines(kLines));
        FileFaults faults;
        Arrange(faults, when, what);
        if (step.end_key) session.Ext(scan::kEnd);
        session.Keys(step.keys);
        EXPECT_FALSE(session.Run());
        EXPECT_TRUE(faults.AllStruck());
        EXPECT_EQ(session.Row(25).substr(session.Row(25).find_first_not_of(' ')), kChanged);
        // Nothing on the page comes from elsewhere in the file.
        for (int row = 1; row <= 24; ++row) {
          const std::string text = session.Row(row);
          if (text.starts_with("Line ")) {
            EXPECT_EQ(text, "Line " + std::to_string(session.TopOffset() + row)) << row;
          }
        }
      }
    }
  }
}

// After the message the page is drawn with blank lines where the text could not be read, and the
// reader goes on: the first page, still in memory, reads as before.
TEST(ReaderTextChanges, ThePageIsBlankAfterTheMessageAndTheHeldLinesStay) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(kLines));
  FileFaults faults;
  Arrange(faults, When::kBeforeOpening, What::kShrinks);
  session.Ext(scan::kEnd).Keys(" ");
  EXPECT_FALSE(session.Run());
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(session.Row(row), "") << row;
  EXPECT_NE(session.Row(25).find("PgUp"), std::string::npos);
}

// A read error while the document loads ends the reader naming the file.
TEST(ReaderTextChanges, AReadErrorAtLoadingNamesTheFile) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(kLines));
  FileFaults faults;
  faults.FailFrom(FileCall::kPread, EIO, 0, "T.TXT");
  const auto end = session.Run();
  ASSERT_TRUE(end);
  EXPECT_NE(end->status, 0);
  bool named = false;
  for (int row = 1; row <= 25; ++row) {
    named = named || session.Row(row).find("File T.TXT cannot be read.") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace lexi::testing
