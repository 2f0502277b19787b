/*
 * Tells whether one file was last modified strictly before another, by comparing their
 * modification times.
 */
#include "common/file_age.hpp"

#include "platform/files.hpp"

namespace lexi {

bool WrittenBefore(const std::string& file, const std::string& other) {
  const auto file_time = files::ModifiedTime(file);
  const auto other_time = files::ModifiedTime(other);
  // False when either time is absent or the two times are equal.
  return file_time && other_time && *file_time < *other_time;
}

}  // namespace lexi
