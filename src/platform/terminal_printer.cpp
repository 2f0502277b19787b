#include "platform/terminal_printer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_calls.hpp"

extern char** environ;

namespace lexi {

namespace {

// Reads the descriptor to its end (the spooler's answer); what cannot be read is left out.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (bytes.size() < 4096) bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The first line of the spooler's answer, without its line end.
std::string FirstLine(std::string_view answer) {
  const std::size_t end = answer.find_first_of("\r\n");
  return std::string(answer.substr(0, end));
}

// Writes everything to a descriptor; the first failure is kept for Close(). A spooler's answer
// (its standard output and error) comes back through `answer`. A printout that fails leaves
// nothing behind: a printer file it made is removed, a spooler is stopped before it has the end of
// the printout, so that it never queues part of one, and waited for.
class DescriptorPrinter : public PrinterSink {
 public:
  DescriptorPrinter(int fd, std::string name, bool created)
      : fd_(fd), name_(std::move(name)), created_(created) {}
  DescriptorPrinter(int fd, pid_t spooler, int answer)
      : fd_(fd), spooler_(spooler), answer_(answer), name_("lp") {}
  ~DescriptorPrinter() override {
    try {
      Close();
    } catch (const PlatformError&) {
      // Dropping a printout unasked cannot be reported.
    }
  }

  void Write(std::string_view bytes) override {
    while (fd_ >= 0 && error_ == 0 && !bytes.empty()) {
      const ssize_t n = files::Calls().write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  PathMessage Close() override {
    if (fd_ < 0) return {};
    // Part of a printout is no printout: the spooler goes before it sees the pipe's end.
    if (spooler_ > 0 && error_ != 0) ::kill(spooler_, SIGTERM);
    if (files::Calls().close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (spooler_ <= 0) {
      if (error_ != 0) {
        if (created_) ::unlink(name_.c_str());
        throw PlatformError(
            PathMessage{"Printer error: ", name_, std::string(": ") + std::strerror(error_) + "."});
      }
      return PathMessage{"Printed to ", name_, ""};
    }
    // The spooler has all of the printout: its answer ends when it does.
    const std::string answer = ReadAll(answer_);
    ::close(answer_);
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
    }
    spooler_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // Why lp refused, when it said; else the write that failed, when one did.
      const std::string said = FirstLine(answer);
      if (!said.empty()) throw PlatformError("Printer error: " + said);
      if (error_ == 0) throw PlatformError("Printer error: lp did not accept the printout.");
    }
    if (error_ != 0)
      throw PlatformError("Printer error: lp: " + std::string(std::strerror(error_)) + ".");
    return PathMessage{SpoolerReceipt(answer), {}, {}};
  }

 private:
  int fd_;
  pid_t spooler_ = -1;
  int answer_ = -1;
  std::string name_;
  bool created_ = false;
  int error_ = 0;
};

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir.push_back('.');
    dir.push_back('/');
    dir.append(program);
    if (::access(dir.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// An existing printer file (or device) is written over; a new one is made so that this printout
// knows it made it.
std::unique_ptr<PrinterSink> OpenPrinterFile(const std::string& name) {
  const files::FileCalls& calls = files::Calls();
  bool created = false;
  int fd = calls.open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC, 0);
  if (fd < 0 && errno == ENOENT) {
    fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    // A link to a file still to be made: made where it leads, as any other program would.
    if (fd < 0 && errno == EEXIST)
      fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (fd < 0)
    throw PlatformError(
        PathMessage{"Printer error: ", name, std::string(": ") + std::strerror(errno) + "."});
  return std::make_unique<DescriptorPrinter>(fd, name, created);
}

// lp reads the printout from a pipe; its answer ("request id is ...", or why it refused) comes
// back through another, so that it never lands on the screen and the bottom line can tell it.
std::unique_ptr<PrinterSink> OpenSpooler() {
  if (!OnPath("lp")) throw PlatformError("No printer: no lp installed; set LXPRINTER=file.");
  int pipe_fds[2];
  if (files::Calls().pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw PlatformError(std::string("Printer error: ") + std::strerror(errno) + ".");
  int answer_fds[2];
  if (files::Calls().pipe2(answer_fds, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    throw PlatformError(std::string("Printer error: ") + std::strerror(error) + ".");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answer_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answer_fds[1], STDERR_FILENO);
  // The signals this program ignores (a broken pipe, the file size limit) are lp's own again.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char lp[] = "lp";
  char* argv[] = {lp, nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "lp", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[0]);
  ::close(answer_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[1]);
    ::close(answer_fds[0]);
    throw PlatformError(std::string("Printer error: lp: ") + std::strerror(rc) + ".");
  }
  return std::make_unique<DescriptorPrinter>(pipe_fds[1], pid, answer_fds[0]);
}

}  // namespace

std::string SpoolerReceipt(std::string_view answer) {
  // CUPS: "request id is PDF-12 (1 file(s))"; the queue is the id up to its last "-".
  constexpr std::string_view kLead = "request id is ";
  const std::size_t at = answer.find(kLead);
  if (at != std::string_view::npos) {
    std::string_view id = answer.substr(at + kLead.size());
    id = id.substr(0, id.find_first_of(" \r\n"));
    const std::size_t dash = id.rfind('-');
    if (!id.empty() && dash != std::string_view::npos && dash > 0) {
      return "Sent to printer " + std::string(id.substr(0, dash)) + " (request " + std::string(id) +
             ")";
    }
    if (!id.empty()) return "Sent to the printer (request " + std::string(id) + ")";
  }
  return "Sent to the printer (lp)";
}

std::unique_ptr<PrinterSink> OpenSystemPrinter() {
  const char* file = std::getenv("LXPRINTER");
  if (file != nullptr && *file != '\0') return OpenPrinterFile(file);
  return OpenSpooler();
}

}  // namespace lexi
