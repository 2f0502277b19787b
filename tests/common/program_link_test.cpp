#include "common/program_link.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace lexi {
namespace {

TEST(ProgramCommandLine, FindsTheProgramCaseBlindInTheCurrentDirectory) {
  testing::TempDir dir;
  dir.Write("show.bat", "echo hi\n");
  dir.Write("it's.bat", "echo quoted\n");
  std::filesystem::create_directory(dir.Path() / "tools");
  dir.Write("tools/Run.Com", "echo run\n");
  struct Case {
    std::string_view word;
    std::string_view command;
  };
  for (const Case& c : {
           Case{"SHOW.BAT", "./show.bat"},
           Case{"SHOW.BAT ONE TWO", "./show.bat ONE TWO"},
           Case{"TOOLS/RUN.COM -X", "tools/Run.Com -X"},
           Case{"IT'S.BAT", "'./it'\\''s.bat'"},
           // Not a file here: left to the command processor's own search.
           Case{"GAME.EXE", "GAME.EXE"},
           Case{"ECHO README.EXE.TXT", "ECHO README.EXE.TXT"},
       }) {
    EXPECT_EQ(ProgramCommandLine(c.word), c.command) << c.word;
  }
}

}  // namespace
}  // namespace lexi
