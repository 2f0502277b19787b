#include "common/document_lookup.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lexi
