// The terminal backend when the terminal fails under it: a hang-up while a key is awaited, a signal
// interrupting a wait, writes to a terminal that is gone, start-up answers that never come. The
// system calls are made to fail through the same seam as the file layer's; the backend runs on a
// pseudo-terminal of the test's own.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal_picture.hpp"
#include "platform/terminal_platform.hpp"
#include "platform/terminal_signals.hpp"
#include "platform/terminal_write.hpp"
#include "support/file_faults.hpp"

namespace lexi {
namespace {

using testing::FileCall;
using testing::FileFaults;

// A wait or a write that goes round this often without an ending is spinning.
constexpr int kSpinningPolls = 200;
struct Spinning {};

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    CloseWriter();
    ::close(read_end);
  }
  void CloseWriter() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
  std::string ReadAll() {
    CloseWriter();
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(read_end, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }
};

TEST(TerminalWrite, AnInterruptedWriteGoesOn) {
  Pipe pipe;
  const std::string bytes(300, 'p');
  FileFaults faults;
  faults.Fail(FileCall::kWrite, EINTR);
  EXPECT_TRUE(WriteToTerminal(pipe.write_end, bytes));
  EXPECT_TRUE(faults.AllStruck());
  EXPECT_EQ(pipe.ReadAll(), bytes);
}

TEST(TerminalWrite, ATerminalThatIsGoneEndsTheWritingAtOnce) {
  for (const int err : {EIO, EPIPE}) {
    SCOPED_TRACE(err);
    Pipe pipe;
    FileFaults faults;
    faults.FailFrom(FileCall::kWrite, err);
    faults.Before(
        FileCall::kWrite, [] { throw Spinning{}; }, kSpinningPolls);
    bool written = true;
    EXPECT_NO_THROW(written = WriteToTerminal(pipe.write_end, std::string(3000, 'p')));
    EXPECT_FALSE(written);
    EXPECT_EQ(faults.Count(FileCall::kWrite), 1);
  }
}

// The device attributes end the answers; the rest is what a terminal sends before them.
constexpr std::string_view kAnswers = "\033[6;20;10t\033[?62;4c";

TEST(TerminalAnswers, InterruptedCallsAreMadeAgain) {
  for (const FileCall call : {FileCall::kPoll, FileCall::kRead}) {
    SCOPED_TRACE(testing::FileCallName(call));
    Pipe pipe;
    ASSERT_EQ(::write(pipe.write_end, kAnswers.data(), kAnswers.size()),
              static_cast<ssize_t>(kAnswers.size()));
    FileFaults faults;
    faults.Fail(call, EINTR);
    EXPECT_EQ(ReadTerminalAnswers(pipe.read_end, 5000), kAnswers);
    EXPECT_TRUE(faults.AllStruck());
  }
}

// A terminal that cannot be read any more gives up at once with what came, however long the
// answers could still take: one read, not a loop until the time is up.
TEST(TerminalAnswers, AReadErrorOrAHangUpGivesUpAtOnce) {
  struct Case {
    const char* what;
    int err;  // at every read; 0: the terminal hangs up (the writer goes)
  };
  for (const Case c : {Case{"EIO", EIO}, Case{"hang-up", 0}}) {
    SCOPED_TRACE(c.what);
    Pipe pipe;
    ASSERT_EQ(::write(pipe.write_end, "\033[6;", 4), 4);
    FileFaults faults;
    if (c.err != 0) {
      faults.FailFrom(FileCall::kRead, c.err);
    } else {
      pipe.CloseWriter();
    }
    faults.Before(
        FileCall::kRead, [] { throw Spinning{}; }, kSpinningPolls);
    std::string answers;
    EXPECT_NO_THROW(answers = ReadTerminalAnswers(pipe.read_end, 60000));
    EXPECT_EQ(answers, c.err != 0 ? "" : "\033[6;");
    EXPECT_EQ(faults.Count(FileCall::kRead), c.err != 0 ? 1 : 2);
  }
}

TEST(TerminalAnswers, AnAnswerThatNeverComesIsWaitedForOnlyItsTime) {
  Pipe pipe;
  ASSERT_EQ(::write(pipe.write_end, "\033[6;20;10t", 10), 10);
  FileFaults faults;
  EXPECT_EQ(ReadTerminalAnswers(pipe.read_end, 50), "\033[6;20;10t");
  // The wait sleeps in poll until its time is up; it does not spin.
  EXPECT_LE(faults.Count(FileCall::kPoll), 3);
}

// The backend on a pseudo-terminal: the test holds the terminal's side, standard input is the
// program's side while the test runs (curses writes to it through a stream of its own).
class PtyTerminal {
 public:
  PtyTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("no pseudo-terminal");
    saved_stdin_ = ::dup(STDIN_FILENO);
    ::dup2(slave_, STDIN_FILENO);
    out_ = ::fdopen(::dup(slave_), "w");
    screen_ = newterm("ansi", out_, stdin);
    if (screen_ == nullptr) throw std::runtime_error("no terminal description");
    platform_ = std::make_unique<TerminalPlatform>(PictureSupport{}, ColorSettings{});
  }
  ~PtyTerminal() {
    platform_.reset();
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    ::dup2(saved_stdin_, STDIN_FILENO);
    ::close(saved_stdin_);
    ::close(slave_);
    HangUp();
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  TerminalPlatform& Platform() { return *platform_; }
  void Type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("typing failed");
  }
  // The terminal goes away as a closed terminal window does.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int saved_stdin_ = -1;
  std::FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  std::unique_ptr<TerminalPlatform> platform_;
};

// How ReadKey ended: the key, the signal it ended the program with, or a spin.
struct KeyOutcome {
  std::optional<Key> key;
  int signal = 0;
  bool spinning = false;
};

KeyOutcome ReadKeyGuarded(PtyTerminal& terminal, FileFaults& faults) {
  faults.Before(
      FileCall::kPoll, [] { throw Spinning{}; }, kSpinningPolls);
  KeyOutcome outcome;
  try {
    outcome.key = terminal.Platform().ReadKey();
  } catch (const TerminalSignal& signal) {
    outcome.signal = signal.signal;
  } catch (const Spinning&) {
    outcome.spinning = true;
  }
  return outcome;
}

// Every way a terminal can be lost while a key is awaited ends the program as a hang-up does,
// through the normal ending that restores the terminal; none leaves the wait going round.
TEST(TerminalHangUp, EveryFormOfLosingTheTerminalEndsTheKeyWait) {
  struct Case {
    const char* what;
    std::function<void(PtyTerminal&, FileFaults&)> arrange;
  };
  const Case cases[] = {
      {"the terminal window closes", [](PtyTerminal& t, FileFaults&) { t.HangUp(); }},
      {"poll reports POLLHUP", [](PtyTerminal&, FileFaults& f) { f.PollReportsFrom(POLLHUP); }},
      {"poll reports POLLERR", [](PtyTerminal&, FileFaults& f) { f.PollReportsFrom(POLLERR); }},
      {"poll reports POLLNVAL", [](PtyTerminal&, FileFaults& f) { f.PollReportsFrom(POLLNVAL); }},
      // Input said to be there that no read finds: the end of the input (read gives 0 or EIO).
      {"input at its end", [](PtyTerminal&, FileFaults& f) { f.PollReportsFrom(POLLIN); }},
      {"input that cannot be read",
       [](PtyTerminal&, FileFaults& f) {
         f.PollReportsFrom(POLLIN).FailFrom(FileCall::kIoctl, EIO);
       }},
      {"poll fails for good",
       [](PtyTerminal&, FileFaults& f) { f.FailFrom(FileCall::kPoll, ENOMEM); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal;
    FileFaults faults;
    c.arrange(terminal, faults);
    const KeyOutcome outcome = ReadKeyGuarded(terminal, faults);
    EXPECT_FALSE(outcome.spinning);
    EXPECT_FALSE(outcome.key.has_value());
    EXPECT_EQ(outcome.signal, SIGHUP);
  }
}

// A signal interrupting the wait (a resize, a stop and continue) is no hang-up: the wait is made
// again and the next key arrives.
TEST(TerminalHangUp, AnInterruptedWaitWaitsAgain) {
  PtyTerminal terminal;
  FileFaults faults;
  faults.Fail(FileCall::kPoll, EINTR, 0);
  faults.Before(
      FileCall::kPoll, [&terminal] { terminal.Type("x"); }, 1);
  const KeyOutcome outcome = ReadKeyGuarded(terminal, faults);
  EXPECT_FALSE(outcome.spinning);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.key, Key::Char('x'));
}

// Keys typed before a hang-up are still taken; the hang-up ends the wait after them.
TEST(TerminalHangUp, KeysTypedBeforeTheHangUpAreTakenFirst) {
  PtyTerminal terminal;
  terminal.Type("ab");
  FileFaults faults;
  faults.PollReportsFrom(POLLIN);
  EXPECT_EQ(terminal.Platform().ReadKey(), Key::Char('a'));
  EXPECT_EQ(terminal.Platform().ReadKey(), Key::Char('b'));
  const KeyOutcome outcome = ReadKeyGuarded(terminal, faults);
  EXPECT_FALSE(outcome.spinning);
  EXPECT_EQ(outcome.signal, SIGHUP);
}

// After a hang-up every write fails: a picture drawn then and taken away again is given up at the
// first failing write, and the key wait that follows ends the program.
TEST(TerminalHangUp, APictureForATerminalThatIsGoneIsGivenUp) {
  PtyTerminal terminal;
  terminal.HangUp();
  FileFaults faults;
  faults.FailFrom(FileCall::kWrite, EIO);
  faults.Before(
      FileCall::kWrite, [] { throw Spinning{}; }, kSpinningPolls);
  RgbImage image{16, 12, std::vector<std::uint8_t>(16 * 12 * 3, 200)};
  bool spinning = false;
  try {
    terminal.Platform().ShowPicture(image);
    terminal.Platform().EndPicture();
  } catch (const Spinning&) {
    spinning = true;
  }
  EXPECT_FALSE(spinning);
  EXPECT_EQ(faults.Count(FileCall::kWrite), 1);
  EXPECT_EQ(ReadKeyGuarded(terminal, faults).signal, SIGHUP);
}

}  // namespace
}  // namespace lexi
