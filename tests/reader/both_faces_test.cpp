// The shared documents through both faces of lxread: the P command on the page and --print. Each
// must come to the same verdict and the same printout.
#include <gtest/gtest.h>

#include <cstdio>

#include "reader/print_command.hpp"
#include "reader/reader_session.hpp"
#include "support/shared_documents.hpp"

namespace lexi::testing {
namespace {

TEST(ReaderBothFaces, PrintingComesToTheSameVerdictAndPrintout) {
  for (const SharedDocument& doc : kSharedDocuments) {
    SCOPED_TRACE(doc.what);
    ReaderSession session;
    session.Dir().Write("doc.txt", doc.text);
    session.Dir().Write("DOC.LXF", doc.control);
    session.Keys("p ");
    session.Run("doc");
    const std::string on_screen = session.Machine().PrinterBytes();

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ::testing::internal::CaptureStderr();
    const int status = reader::PrintCommand("doc", out, "out");
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::rewind(out);
    std::string printed;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
      printed.append(buffer, got);
    std::fclose(out);

    EXPECT_EQ(printed, on_screen);
    EXPECT_EQ(status == 0, !on_screen.empty()) << said;
    EXPECT_EQ(status == 0, said.empty()) << said;
  }
}

}  // namespace
}  // namespace lexi::testing
