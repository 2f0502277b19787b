/*
 * Makes a uniquely named directory under the system temporary directory and switches the process
 * into it until the destructor returns to the old current directory and removes the whole tree.
 * Write, Read and Exists resolve names against that directory, and FileNames and CrLf build the
 * strings tests compare against.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace lexi::testing {

// previous_ is taken in the initializer, before the constructor changes directory, so the
// destructor can go back there.
TempDir::TempDir() : previous_(std::filesystem::current_path()) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("lexi-test-" + std::to_string(random()) + std::to_string(attempt));
    // create_directory returns false when the name already exists, so a clash just tries another
    // name; after 100 clashes the constructor throws.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      std::filesystem::current_path(path_);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Error codes rather than exceptions keep the destructor from throwing; leaving first avoids
  // staying inside the directory being removed.
  std::filesystem::current_path(previous_, ignored);
  // Give back write permission a test may have taken away, so everything can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed, so this one check covers both opening and writing.
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::string FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  // For entries b and a this gives "a b ".
  for (const auto& name : names) joined += name + " ";
  return joined;
}

std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text.append(line);
    // CrLf({"a", "b"}) gives "a\r\nb\r\n", with a CR LF after the last line too.
    text.append("\r\n");
  }
  return text;
}

}  // namespace lexi::testing
