#include "common/program_link.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace lexi {
namespace {

TEST(ProgramLinkCommand, FindsTheProgramCaseBlindInTheCurrentDirectory) {
  testing::TempDir dir;
  dir.Write("show.bat", "echo hi\n");
  dir.Write("it's.bat", "echo quoted\n");
  std::filesystem::create_directory(dir.Path() / "tools");
  dir.Write("tools/Run.Com", "echo run\n");
  dir.Write("plain.sh", "echo plain\n");
  dir.Write("Go.sh", "echo go\n");
  std::filesystem::permissions(dir.Path() / "Go.sh", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  struct Case {
    std::string_view word;
    std::string_view command;
  };
  for (const Case& c : {
           Case{"SHOW.BAT", "./show.bat"},
           Case{"SHOW.BAT ONE TWO", "./show.bat ONE TWO"},
           Case{"TOOLS/RUN.COM -X", "tools/Run.Com -X"},
           Case{"IT'S.BAT", "'./it'\\''s.bat'"},
           // The rest of the line keeps the author's case.
           Case{"Show.Bat Hello World", "./show.bat Hello World"},
           // A script the shell must read; one that runs by itself.
           Case{"PLAIN.SH a B", "sh ./plain.sh a B"},
           Case{"go.sh", "./Go.sh"},
           // Not a file here: left to the command processor's own search.
           Case{"GAME.EXE", "GAME.EXE"},
           Case{"ECHO README.EXE.TXT", "ECHO README.EXE.TXT"},
       }) {
    const ProgramCommand command = ProgramLinkCommand(c.word, "");
    EXPECT_EQ(command.line, c.command) << c.word;
    EXPECT_EQ(command.directory, "") << c.word;
  }
}

// A document opened from elsewhere runs the programs beside it in its own folder, named from
// there; a program of the current directory still comes first and runs where it always did.
TEST(ProgramLinkCommand, AProgramBesideTheDocumentRunsInTheDocumentsFolder) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "book" / "tools");
  dir.Write("book/clock.bat", "date\n");
  dir.Write("book/tools/Run.Com", "echo run\n");
  dir.Write("book/both.bat", "echo book\n");
  dir.Write("both.bat", "echo here\n");
  struct Case {
    std::string_view word;
    std::string_view command;
    std::string_view directory;
  };
  for (const Case& c : {
           Case{"CLOCK.BAT ONE", "./clock.bat ONE", "book/"},
           Case{"TOOLS/RUN.COM -X", "tools/Run.Com -X", "book/"},
           Case{"OLD/PLACE/CLOCK.BAT", "./clock.bat", "book/"},
           Case{"BOTH.BAT", "./both.bat", ""},
           Case{"GAME.EXE", "GAME.EXE", ""},
       }) {
    const ProgramCommand command = ProgramLinkCommand(c.word, "book/");
    EXPECT_EQ(command.line, c.command) << c.word;
    EXPECT_EQ(command.directory, c.directory) << c.word;
  }
}

TEST(LinkWordAsWritten, TheMarkedColumnsInTheirOwnCaseWithoutBlanks) {
  struct Case {
    std::string_view text;
    Link link;
    std::string_view word;
  };
  for (const Case& c : {
           Case{"Run  show.bat Hello World  now", {1, 4, 27, 0}, "show.bat Hello World"},
           Case{"short", {1, 3, 40, 0}, "ort"},  // a link past the line's end
           Case{"   ", {1, 1, 3, 0}, ""},
           Case{"abc", {1, 5, 9, 0}, ""},
       }) {
    EXPECT_EQ(LinkWordAsWritten(c.text, c.link), c.word) << c.text;
  }
}

}  // namespace
}  // namespace lexi
