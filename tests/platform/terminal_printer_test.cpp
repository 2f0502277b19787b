#include "platform/terminal_printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/environment_variable.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::EnvironmentVariable;

TEST(SystemPrinter, PrintsIntoTheFileNamedByLxprinterReplacingIt) {
  testing::TempDir dir;
  dir.Write("printout", "an older and much longer printout\r\n");
  EnvironmentVariable printer("LXPRINTER", (dir.Path() / "printout").string());
  auto sink = OpenSystemPrinter();
  sink->Write("Line one\r\n");
  sink->Write(std::string("\f\0\xC9", 3));
  sink->Close();
  EXPECT_EQ(dir.Read("printout"), std::string("Line one\r\n\f\0\xC9", 13));
}

TEST(SystemPrinter, AFileThatCannotBeWrittenIsReported) {
  testing::TempDir dir;
  EnvironmentVariable printer("LXPRINTER", (dir.Path() / "no-such-dir" / "printout").string());
  try {
    OpenSystemPrinter();
    FAIL() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-dir"), std::string::npos) << error.what();
  }
}

TEST(SystemPrinter, WithoutLpThereIsNoPrinter) {
  testing::TempDir dir;
  EnvironmentVariable printer("LXPRINTER", std::nullopt);
  EnvironmentVariable path("PATH", dir.Path().string());
  EXPECT_THROW(OpenSystemPrinter(), PlatformError);
}

TEST(SystemPrinter, ASpoolerThatFailsIsReportedAtClose) {
  testing::TempDir dir;
  dir.Write("lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/spooled\"\nexit 1\n");
  ASSERT_EQ(::chmod((dir.Path() / "lp").c_str(), 0755), 0);
  EnvironmentVariable printer("LXPRINTER", std::nullopt);
  EnvironmentVariable path("PATH", dir.Path().string() + ":/usr/bin:/bin");
  auto sink = OpenSystemPrinter();
  sink->Write("page\r\n");
  EXPECT_THROW(sink->Close(), PlatformError);
  EXPECT_EQ(dir.Read("spooled"), "page\r\n");
}

}  // namespace
}  // namespace lexi
