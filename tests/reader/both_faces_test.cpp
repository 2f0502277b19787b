// The shared documents through both faces of lxread: the P command on the page and --print. Each
// must come to the same verdict and the same printout.
#include <gtest/gtest.h>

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
    session.Keys(doc.reader_warns ? " p " : "p ");
    session.Run("doc");
    const std::string on_screen = session.Machine().PrinterBytes();

    ::testing::internal::CaptureStderr();
    int status = -1;
    const std::string printed = PrintedByCommand("doc", status);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(printed, on_screen);
    EXPECT_EQ(status == 0, !on_screen.empty()) << said;
    // A warning is no failure: the page and the printout still come, and the command line says it.
    if (doc.reader_warns)
      EXPECT_NE(said.find("Links may be out of place"), std::string::npos) << said;
    else
      EXPECT_EQ(status == 0, said.empty()) << said;
  }
}

}  // namespace
}  // namespace lexi::testing
