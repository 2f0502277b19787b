// A fresh directory for one test, made the current directory while the object lives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lexi::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (relative to the directory) with exactly these bytes.
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The names of the entries of a directory, sorted, each followed by a blank.
std::string FileNames(const std::filesystem::path& dir);

// Text lines joined with CR LF after every line.
std::string CrLf(std::initializer_list<std::string_view> lines);

}  // namespace lexi::testing
