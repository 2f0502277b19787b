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

extern char** environ;

namespace lexi {

namespace {

// Writes everything to a descriptor; the first failure is kept for Close().
class DescriptorPrinter : public PrinterSink {
 public:
  DescriptorPrinter(int fd, pid_t spooler, std::string name)
      : fd_(fd), spooler_(spooler), name_(std::move(name)) {}
  ~DescriptorPrinter() override {
    try {
      Close();
    } catch (const PlatformError&) {
      // Dropping a printout unasked cannot be reported.
    }
  }

  void Write(std::string_view bytes) override {
    while (fd_ >= 0 && error_ == 0 && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void Close() override {
    if (fd_ < 0) return;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (spooler_ > 0) {
      int status = 0;
      while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
      }
      spooler_ = -1;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw PlatformError("Printer error: lp did not accept the printout. ");
    }
    if (error_ != 0)
      throw PlatformError("Printer error: " + name_ + ": " + std::strerror(error_) + ". ");
  }

 private:
  int fd_;
  pid_t spooler_;
  std::string name_;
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

std::unique_ptr<PrinterSink> OpenPrinterFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw PlatformError("Printer error: " + name + ": " + std::strerror(errno) + ". ");
  return std::make_unique<DescriptorPrinter>(fd, -1, name);
}

// lp reads the printout from a pipe; its chatter ("request id is ...") would land on the screen,
// so its output goes to /dev/null.
std::unique_ptr<PrinterSink> OpenSpooler() {
  if (!OnPath("lp")) throw PlatformError("No printer: lp is not installed. ");
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw PlatformError(std::string("Printer error: ") + std::strerror(errno) + ". ");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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
  if (rc != 0) {
    ::close(pipe_fds[1]);
    throw PlatformError(std::string("Printer error: lp: ") + std::strerror(rc) + ". ");
  }
  return std::make_unique<DescriptorPrinter>(pipe_fds[1], pid, "lp");
}

}  // namespace

std::unique_ptr<PrinterSink> OpenSystemPrinter() {
  const char* file = std::getenv("LXPRINTER");
  if (file != nullptr && *file != '\0') return OpenPrinterFile(file);
  return OpenSpooler();
}

}  // namespace lexi
