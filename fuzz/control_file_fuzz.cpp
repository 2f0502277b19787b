// Control files from anywhere: the tolerant reader must take anything, the strict reader must
// refuse with a reason or accept a file that both readers read alike and that formats back to
// itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/document.hpp"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "control file: %s\n", what);
    std::abort();
  }
}

bool SameControl(const lexi::ControlFile& a, const lexi::ControlFile& b) {
  return a.text_file_name == b.text_file_name && a.line_count == b.line_count && a.links == b.links;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lexi::ControlFileReport report;
  lexi::ControlFile tolerant = lexi::ReadControlFile(bytes, &report);
  Check(tolerant.links.size() <= static_cast<std::size_t>(lexi::kMaxLinks), "table overflow");
  Check(report.truncated == (report.announced_links > lexi::kMaxLinks), "truncation report");

  auto strict = lexi::ReadControlFileStrict(bytes, &report);
  if (!strict) {
    Check(!report.problem.empty(), "refused without a reason");
    return 0;
  }
  Check(report.problem.empty(), "accepted with a problem");
  Check(SameControl(*strict, tolerant), "the readers disagree on an accepted file");
  std::string formatted = lexi::FormatControlFile(*strict);
  auto again = lexi::ReadControlFileStrict(formatted, &report);
  Check(again.has_value(), "a formatted file is refused");
  Check(SameControl(*again, *strict), "formatting changed the table");
  Check(lexi::FormatControlFile(*again) == formatted, "formatting is not stable");
  return 0;
}
