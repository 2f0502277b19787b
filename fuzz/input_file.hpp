// A fuzz input as a file for code that reads files: written new for each run and removed after it,
// in memory when the machine has a tmpfs at /dev/shm (rewriting one file on ext4 flushes it to
// the disk at every close, which would cost more than the run).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace lexi::fuzzing {

inline std::filesystem::path InputFolder() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path();
}

class InputFile {
 public:
  // `stem` names the target; the process number keeps parallel fuzzers apart.
  InputFile(std::string_view stem, std::string_view bytes)
      : path_((InputFolder() / (std::string(stem) + "-" + std::to_string(::getpid()))).string()) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~InputFile() { ::unlink(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace lexi::fuzzing
