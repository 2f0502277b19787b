#include "support/privileges.hpp"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace lexi::testing {

Unprivileged::Unprivileged() {
  if (::geteuid() != 0) return;
  // Real and effective ids both, so that access() refuses too; the saved id stays root so that
  // the test can come back. The group first: once the user is not root it may not change it.
  if (::setresgid(kId, kId, 0) != 0 || ::setresuid(kId, kId, 0) != 0) {
    why_ = std::string("cannot act as an unprivileged user: ") + std::strerror(errno);
    (void)::setresgid(0, 0, 0);
    return;
  }
  switched_ = true;
}

Unprivileged::~Unprivileged() {
  if (!switched_) return;
  (void)::setresuid(0, 0, 0);
  (void)::setresgid(0, 0, 0);
}

ReadOnlyMount::ReadOnlyMount(const std::string& where, const std::function<void()>& fill)
    : where_(where) {
  std::filesystem::create_directories(where);
  if (::mount("lexitest", where.c_str(), "tmpfs", 0, "size=256k") != 0) {
    why_ = std::string("cannot mount a file system here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
  fill();
  if (::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    why_ = std::string("cannot make the file system read-only: ") + std::strerror(errno);
  }
}

ReadOnlyMount::~ReadOnlyMount() {
  if (mounted_) (void)::umount(where_.c_str());
}

}  // namespace lexi::testing
