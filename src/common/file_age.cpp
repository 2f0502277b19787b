#include "common/file_age.hpp"

#include <filesystem>
#include <system_error>

#include "platform/files.hpp"

namespace lexi {

bool WrittenBefore(const std::string& file, const std::string& other) {
  std::error_code error;
  const auto file_time = std::filesystem::last_write_time(files::Resolve(file), error);
  if (error) return false;
  const auto other_time = std::filesystem::last_write_time(files::Resolve(other), error);
  if (error) return false;
  return file_time < other_time;
}

}  // namespace lexi
