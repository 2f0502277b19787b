// One set of documents through both faces of lxgen: the editor (D then Y; choice 3) and the
// command line (--encode; --decode; --check). Each document must come to the same verdict and
// leave the same files either way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "common/problem.hpp"
#include "common/text_encoding.hpp"
#include "generator/cli.hpp"
#include "generator/cli_check.hpp"
#include "generator_harness.hpp"
#include "support/shared_documents.hpp"

namespace lexi::testing {
namespace {

namespace fs = std::filesystem;

using Document = SharedDocument;

// The document's files after `act` ran in a folder holding it; "" for a file that is not there.
template <typename Act>
std::map<std::string, std::string> FilesAfter(const Document& doc, Act act) {
  TempDir dir;
  dir.Write("doc.txt", doc.text);
  dir.Write("DOC.LXF", doc.control);
  act(dir);
  std::map<std::string, std::string> files;
  for (const char* name : {"doc.txt", "DOC.LXF", "DOC.ETF"})
    files[name] = dir.Exists(name) ? dir.Read(name) : "";
  return files;
}

TEST(BothFaces, EncodingComesToTheSameVerdictAndFiles) {
  for (const Document& doc : kSharedDocuments) {
    SCOPED_TRACE(doc.what);
    bool check_clean = false;
    int status = -1;
    const auto by_command = FilesAfter(doc, [&](const TempDir&) {
      check_clean = gen::CheckDocument("doc").empty();
      status = gen::EncodeCommand("doc");
    });
    const auto in_editor = FilesAfter(doc, [](const TempDir&) {
      VirtualPlatform platform;
      // A warning about the edited text is answered with the space bar, as the command goes on.
      AcceptColours(platform).Type(" dy");
      RunGen(platform, "doc");
    });
    EXPECT_EQ(by_command, in_editor);
    EXPECT_EQ(status == 0, doc.encodes);
    EXPECT_EQ(check_clean, doc.clean);
    EXPECT_EQ(!by_command.at("DOC.ETF").empty(), doc.encodes);
  }
}

TEST(BothFaces, DecodingAnEditedFileComesToTheSameFiles) {
  for (const Document& doc : {kSharedDocuments[0], kSharedDocuments[1]}) {
    SCOPED_TRACE(doc.what);
    std::string encoded;
    FilesAfter(doc, [&](const TempDir& dir) {
      ASSERT_EQ(gen::EncodeCommand("doc"), 0);
      encoded = dir.Read("DOC.ETF");
    });
    // The encoded file of a UTF-8 text is UTF-8 too, so that a UTF-8 editor keeps it intact.
    EXPECT_EQ(DetectEncoding(encoded), DetectEncoding(doc.text));
    // An edit of the encoded file: a line inserted at the top moves every link down.
    const std::string edited = "A new first line\r\n" + encoded;
    auto with_edit = [&](const TempDir& dir) {
      dir.Write("DOC.ETF", edited);
      const auto later = fs::last_write_time(dir.Path() / "DOC.LXF") + std::chrono::seconds(2);
      fs::last_write_time(dir.Path() / "DOC.ETF", later);
    };
    const auto by_command = FilesAfter(doc, [&](const TempDir& dir) {
      with_edit(dir);
      EXPECT_EQ(gen::DecodeCommand("DOC.ETF", false), 0);
      EXPECT_EQ(gen::CheckDocument("doc"), Problems{});
    });
    const auto in_editor = FilesAfter(doc, [&](const TempDir& dir) {
      with_edit(dir);
      VirtualPlatform platform;
      AcceptColours(platform).Type("3");
      EXPECT_TRUE(RunGen(platform).exhausted);
      EXPECT_EQ(gen::CheckDocument("doc"), Problems{});
    });
    EXPECT_EQ(by_command, in_editor);
    EXPECT_EQ(by_command.at("doc.txt").substr(0, 18), "A new first line\r\n");
  }
}

}  // namespace
}  // namespace lexi::testing
