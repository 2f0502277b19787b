#include "common/document_lookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

// Each file holds its own place, so a test sees which one a name leads to.
struct Places {
  Places() {
    std::filesystem::create_directories(dir.Path() / "book" / "pics");
    for (const char* name : {"here.txt", "both.txt", "book/both.txt", "book/Guide.txt",
                             "book/pics/Pic.pcx", "book/sub.txt"}) {
      dir.Write(name, name);
    }
  }
  testing::TempDir dir;
};

TEST(LocateDocumentFile, TheDocumentsFolderFirstThenTheCurrentDirectory) {
  Places places;
  struct Case {
    std::string_view name;
    std::string_view folder;
    std::string_view file;  // the file reached, "" for none
    std::string_view directory;
  } const cases[] = {
      {"HERE.TXT", "book/", "here.txt", ""},
      // A file of the same name where the program runs never takes the document's own place.
      {"BOTH.TXT", "book/", "book/both.txt", "book/"},
      {"BOTH.TXT", "", "both.txt", ""},
      {"GUIDE.TXT", "book/", "book/Guide.txt", "book/"},
      {"PICS/PIC.PCX", "book/", "book/pics/Pic.pcx", "book/"},
      // A folder part that is not there: its last part beside the document.
      {"DOCS/SUB.TXT", "book/", "book/sub.txt", "book/"},
      {"/old/place/GUIDE.TXT", "book/", "book/Guide.txt", "book/"},
      {"C:\\LEXI\\SUB.TXT", "book/", "book/sub.txt", "book/"},
      {"C:SUB.TXT", "book/", "book/sub.txt", "book/"},
      // A document of the current directory: only the last part is new.
      {"DOCS/HERE.TXT", "", "here.txt", ""},
      {"GUIDE.TXT", "", "", ""},
      {"GONE.TXT", "book/", "", ""},
      {"PICS", "book/", "", ""},  // a folder is not a file
      {"", "book/", "", ""},
  };
  for (const Case& c : cases) {
    const FoundFile found = LocateDocumentFile(c.name, c.folder);
    EXPECT_EQ(found.found, !c.file.empty()) << c.name;
    EXPECT_EQ(found.directory, c.directory) << c.name;
    if (c.file.empty()) {
      EXPECT_EQ(found.Path(), c.name) << "a missing file keeps its name for the message";
    } else {
      EXPECT_EQ(files::ReadWholeFile(found.Path()), c.file) << c.name;
    }
  }
}

TEST(LocateDocumentFile, NamesInTheCurrentDirectoryStaySpeltAsTheDocumentGivesThem) {
  Places places;
  EXPECT_EQ(LocateDocumentFile("Here.TXT", "book/").Path(), "Here.TXT");
  EXPECT_EQ(LocateDocumentFile("Guide.TXT", "book/").Path(), "book/Guide.TXT");
}

TEST(DocumentFolder, TheControlFilesFolderAsItIsSpeltOnDisk) {
  Places places;
  EXPECT_EQ(DocumentFolder("GUIDE.LXF"), "");
  EXPECT_EQ(DocumentFolder("BOOK/GUIDE.LXF"), "book/");
  EXPECT_EQ(DocumentFolder("BOOK/PICS/X.LXF"), "book/pics/");
  EXPECT_EQ(DocumentFolder("./GUIDE.LXF"), "./");
  EXPECT_EQ(DocumentFolder("/GUIDE.LXF"), "/");
  const std::string absolute = (places.dir.Path() / "book").string();
  EXPECT_EQ(DocumentFolder(absolute + "/GUIDE.LXF"), absolute + "/");
}

// A text with a case twin keeps its own files to its control file's spelling: the twin's are not
// found for it, whatever the program asks for. Without a twin (a classic document, or a family of
// mixed case), names are found case-blind as ever.
TEST(KeepOwnNamesExact, ATextWithACaseTwinNeverReachesTheTwinsFiles) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "book");
  for (const char* name :
       {"book/notes.txt", "book/notes.LXF", "book/notes.ETF", "book/notes.LXS", "book/NOTES.TXT",
        "book/NOTES.LXF", "book/notes.pcx", "GUIDE.TXT", "GUIDE.LXF", "guide.etf"}) {
    dir.Write(name, name);
  }
  struct Case {
    std::string_view control;
    std::string_view text;
    std::string_view asked;
    std::string_view reached;  // the name Resolve gives while the names are kept
    bool kept;                 // the document's names are kept exact
  } const cases[] = {
      {"book/NOTES.LXF", "book/NOTES.TXT", "book/NOTES.ETF", "book/NOTES.ETF", true},
      {"book/NOTES.LXF", "book/NOTES.TXT", "BOOK/NOTES.LXS", "book/NOTES.LXS", true},
      {"book/NOTES.LXF", "book/NOTES.TXT", "book/NOTES.lxr", "book/NOTES.lxr", true},
      {"book/NOTES.LXF", "book/NOTES.TXT", "book/NOTES.LXF", "book/NOTES.LXF", true},
      // Only the document's own kinds of file: a picture it names is found as before.
      {"book/NOTES.LXF", "book/NOTES.TXT", "book/NOTES.PCX", "book/notes.pcx", true},
      // The twin's own names are its own.
      {"book/notes.LXF", "book/notes.txt", "book/notes.ETF", "book/notes.ETF", true},
      // A control file found case-blind names the family.
      {"book/notes.LXF", "book/notes.txt", "book/NOTES.ETF", "book/notes.ETF", true},
      // No twin: the classic lookup.
      {"GUIDE.LXF", "GUIDE.TXT", "GUIDE.ETF", "guide.etf", false},
      {"guide.LXF", "GUIDE.TXT", "guide.ETF", "guide.etf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const files::ExactNames kept =
        KeepOwnNamesExact(files::Resolve(std::string(c.control)), std::string(c.text));
    EXPECT_EQ(kept.Active(), c.kept);
    EXPECT_EQ(files::Resolve(std::string(c.asked)), c.reached);
  }
  // Once let go, the lookup is case-blind again.
  EXPECT_EQ(files::Resolve("book/NOTES.ETF"), "book/notes.ETF");
}

TEST(AmbiguousName, NamesEveryFileATypedNameCouldMean) {
  testing::TempDir dir;
  for (const char* name : {"notes.txt", "NOTES.TXT", "guide.txt"}) dir.Write(name, name);
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(AmbiguousName("Notes.txt")),
            (std::vector<std::string>{"NOTES.TXT", "notes.txt"}));
  EXPECT_TRUE(AmbiguousName("notes.txt").empty());  // spelt as one of them
  EXPECT_TRUE(AmbiguousName("GUIDE.TXT").empty());  // one file only
  EXPECT_TRUE(AmbiguousName("gone.txt").empty());
}

}  // namespace
}  // namespace lexi
