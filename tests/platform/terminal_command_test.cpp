/*
 * Tests RunThroughShell, which passes the whole command line as the single argument after -c to
 * the program named by COMSPEC, or to the shell when COMSPEC is unset. It returns the exit status,
 * or -1 when nothing could be started, including when the given directory is gone. That directory
 * is relative to the current one, which stays unchanged. AfterCommandMessage builds the prompt
 * shown after the output.
 */
#include "platform/terminal_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/environment_variable.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::EnvironmentVariable;

TEST(CommandProcessor, RunsTheWholeLineWithDashC) {
  testing::TempDir dir;
  dir.Write("shell", "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$2\" > args\nexit 3\n");
  ASSERT_EQ(::chmod((dir.Path() / "shell").c_str(), 0755), 0);
  EnvironmentVariable comspec("COMSPEC", (dir.Path() / "shell").string());
  EXPECT_EQ(RunThroughShell("EDIT.COM notes.txt  /x"), 3);
  EXPECT_EQ(dir.Read("args"), "2|-c|EDIT.COM notes.txt  /x");
}

TEST(CommandProcessor, WithoutComspecTheShellRunsIt) {
  testing::TempDir dir;
  EnvironmentVariable comspec("COMSPEC", std::nullopt);
  EXPECT_EQ(RunThroughShell("echo hi > out; exit 4"), 4);
  // The output lands in the temporary directory, which is the current one while the test runs.
  EXPECT_EQ(dir.Read("out"), "hi\n");
  EnvironmentVariable missing("COMSPEC", "/no/such/shell");
  EXPECT_EQ(RunThroughShell("true"), -1);
}

TEST(CommandProcessor, RunsInTheDirectoryGivenAndLeavesOursAlone) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "book");
  EnvironmentVariable comspec("COMSPEC", std::nullopt);
  EXPECT_EQ(RunThroughShell("pwd > where", "book/"), 0);
  EXPECT_EQ(dir.Read("book/where"), (dir.Path() / "book").string() + "\n");
  EXPECT_EQ(std::filesystem::current_path(), dir.Path());
  EXPECT_FALSE(dir.Exists("where"));
  // A folder that has gone since the document was opened: the program does not start.
  EXPECT_EQ(RunThroughShell("pwd > where", "gone/"), -1);
  EXPECT_FALSE(dir.Exists("where"));
}

TEST(CommandProcessor, TheLineAfterTheOutputNamesAFailedStatus) {
  struct Case {
    int status;
    const char* line;
  };
  for (const Case& c : {
           Case{0, "Press any key to return to the document."},
           Case{127, "Exit status 127. Press any key to return to the document."},
           Case{-1, "The command could not be started. Press any key to return to the document."},
       }) {
    // Status 0 gives only the prompt, another status is named, and -1 gets its own sentence.
    EXPECT_EQ(AfterCommandMessage(c.status), c.line);
  }
}

}  // namespace
}  // namespace lexi
