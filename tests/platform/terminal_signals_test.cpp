// What a crash leaves behind. A crash that overflowed the stack has no room for its handler on
// that stack: the handler has one of its own, so the terminal is still put back and the
// unfinished files of a save still go.
#include "platform/terminal_signals.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

volatile bool g_deeper = true;  // always: the compiler may not see that

// Each call takes a frame of its own until the stack runs out.
int Overflow(int depth) {
  volatile char frame[4096];
  frame[static_cast<std::size_t>(depth) % sizeof frame] = static_cast<char>(depth);
  if (!g_deeper) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

TEST(TerminalSignals, AStackOverflowStillRestoresTheTerminalAndRemovesUnfinishedFiles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer catches the overflow itself";
#endif
  testing::TempDir dir;
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    files::OutputFile unfinished("DOC.ETF");
    unfinished.Write("half a save");
    termios modes{};
    terminal_signals::Install("<reset>", modes);
    std::_Exit(Overflow(0));
  }
  ::close(output[1]);
  std::string written;
  char buffer[256];
  for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
    written.append(buffer, static_cast<std::size_t>(n));
  ::close(output[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(written, "<reset>");
  for (const auto& entry : std::filesystem::directory_iterator("."))
    ADD_FAILURE() << "left behind: " << entry.path();
}

}  // namespace
}  // namespace lexi
