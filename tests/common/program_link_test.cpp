#include "common/program_link.hpp"

#include <gtest/gtest.h>

#include "platform/virtual_platform.hpp"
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
// there, before a program of the same name in the current directory; one found only in the
// current directory runs where it always did.
TEST(ProgramLinkCommand, AProgramBesideTheDocumentRunsInTheDocumentsFolder) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "book" / "tools");
  dir.Write("book/clock.bat", "date\n");
  dir.Write("book/tools/Run.Com", "echo run\n");
  dir.Write("book/both.bat", "echo book\n");
  dir.Write("both.bat", "echo here\n");
  dir.Write("here.bat", "echo here\n");
  struct Case {
    std::string_view word;
    std::string_view command;
    std::string_view directory;
  };
  for (const Case& c : {
           Case{"CLOCK.BAT ONE", "./clock.bat ONE", "book/"},
           Case{"TOOLS/RUN.COM -X", "tools/Run.Com -X", "book/"},
           Case{"OLD/PLACE/CLOCK.BAT", "./clock.bat", "book/"},
           Case{"BOTH.BAT", "./both.bat", "book/"},
           Case{"HERE.BAT", "./here.bat", ""},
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

constexpr std::string_view kCommands =
    "PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn";

// A link word that fills its line hides nothing: the part a long question would lose in its
// middle is what Y would run, so every character of the command is on the screen.
TEST(RunProgramLink, ALongCommandIsAskedWholeOverSeveralRows) {
  const std::string word =
      "VIEW.SH " + std::string(30, 'a') + ";touch PWNED;#" + std::string(27, 'b');
  const Link link{1, 1, static_cast<std::int16_t>(word.size()), 0};
  for (const bool yes : {false, true}) {
    VirtualPlatform machine;
    Console console(machine, kReaderStyle);
    for (int row = 1; row <= 24; ++row) machine.Screen().Write(row, 1, "page row", 0x0F);
    console.ShowBottomLine(kCommands);
    console.Locate(5, 7);
    machine.Type(yes ? "y" : "n");
    EXPECT_EQ(RunProgramLink(console, word, link, kCommands, ""), yes);
    if (yes) {
      EXPECT_EQ(machine.Commands(), std::vector<std::string>{word});
      continue;
    }
    // Seen before the answer: both rows, read together, hold the whole question.
    EXPECT_TRUE(machine.Commands().empty());
    EXPECT_EQ(machine.Screen().RowTrimmed(24), "page row");
    EXPECT_EQ(machine.Screen().RowTrimmed(25), std::string(kCommands).insert(0, " "));
    EXPECT_EQ(machine.Screen().Cursor().row, 5);
    EXPECT_EQ(machine.Screen().Cursor().col, 7);
  }
  VirtualPlatform machine;
  Console console(machine, kReaderStyle);
  EXPECT_THROW(RunProgramLink(console, word, link, kCommands, ""), ScriptExhausted);
  EXPECT_EQ(machine.Screen().Row(24) + machine.Screen().RowTrimmed(25), "Run " + word + " (Y/N)?");
}

TEST(RunProgramLink, ACommandTooLongForTheScreenIsNotRun) {
  const std::string word = "GO.BAT " + std::string(80 * 25, 'x');
  const Link link{1, 1, static_cast<std::int16_t>(word.size()), 0};
  VirtualPlatform machine;
  Console console(machine, kReaderStyle);
  machine.Type(" y");
  EXPECT_FALSE(RunProgramLink(console, word, link, kCommands, ""));
  EXPECT_TRUE(machine.Commands().empty());
  EXPECT_FALSE(machine.ScriptDone());  // the Y was never taken as the answer
}

}  // namespace
}  // namespace lexi
