// Permission checks do not bite root, and CI runs the tests as root. These helpers give a test the
// real refusals: a step run as an unprivileged user (EACCES), or a read-only file system (EROFS).
// When a helper cannot do its work, Why() says so, for the test to skip with that reason.
#pragma once

#include <functional>
#include <string>

namespace lexi::testing {

// Between construction and destruction the process acts as the user and group 65534 ("nobody")
// when it runs as root; a test that already runs unprivileged stays as it is.
class Unprivileged {
 public:
  Unprivileged();
  ~Unprivileged();
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

  bool Ok() const { return why_.empty(); }
  const std::string& Why() const { return why_; }

  static constexpr unsigned kId = 65534;

 private:
  bool switched_ = false;
  std::string why_;
};

// A small tmpfs mounted on the directory `where` (made if missing), filled by `fill`, then made
// read-only; unmounted when the object goes. Needs root.
class ReadOnlyMount {
 public:
  ReadOnlyMount(const std::string& where, const std::function<void()>& fill);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  bool Ok() const { return why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  std::string where_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace lexi::testing
