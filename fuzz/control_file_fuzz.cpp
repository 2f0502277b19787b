// Control files from anywhere, read by the one reader with both tolerances and checked by
// `lxgen --check`: all three must come to the same verdict. The reader's tolerance must take
// anything; the generator's must refuse exactly the files with problems and otherwise read the
// table the reader reads, which formats back to itself; the check must name exactly the problems
// the reading found.
//
// Input: the control file less its first line, which names the text file DOC.TXT (20 lines).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/document.hpp"
#include "generator/cli_check.hpp"
#include "input_file.hpp"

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

bool FromTheControlFile(const lexi::Problem& problem) {
  return problem.file == "DOC.LXF" && problem.kind != lexi::ProblemKind::kTextMissing &&
         problem.kind != lexi::ProblemKind::kLineCountDiffers;
}

// The check's problems with the control file itself, in a folder of this process's own.
lexi::Problems Checked(std::string_view control) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder =
      lexi::fuzzing::InputFolder() / ("lexi-control-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  {
    std::FILE* file = std::fopen("DOC.LXF", "wb");
    Check(file != nullptr, "cannot write the control file");
    std::fwrite(control.data(), 1, control.size(), file);
    std::fclose(file);
    std::string text;
    for (int k = 1; k <= 20; ++k) text += "Line " + std::to_string(k) + " of the text.\r\n";
    file = std::fopen("DOC.TXT", "wb");
    Check(file != nullptr, "cannot write the text file");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  lexi::Problems found;
  for (lexi::Problem& problem : lexi::gen::CheckDocument("DOC")) {
    if (FromTheControlFile(problem)) found.push_back(std::move(problem));
  }
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return found;
}

// The same problems in one order: the check lists them by place in the file, the reading as it
// comes to them (a link's bad destination before its columns' order).
std::vector<std::string> InOneOrder(const lexi::Problems& problems) {
  std::vector<std::string> said;
  for (const lexi::Problem& problem : problems) said.push_back(lexi::FormatProblem(problem));
  std::sort(said.begin(), said.end());
  return said;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = "DOC.TXT\r\n" + std::string(reinterpret_cast<const char*>(data), size);
  using lexi::ControlTolerance;
  const lexi::ControlFileReading reader =
      lexi::ReadControlFile(bytes, "DOC.LXF", ControlTolerance::kReader);
  Check(reader.control.links.size() <= static_cast<std::size_t>(lexi::kMaxLinks), "table overflow");
  Check(reader.truncated == (reader.announced_links > lexi::kMaxLinks), "truncation report");
  Check(!reader.refused, "the reader refused");

  const lexi::ControlFileReading generator =
      lexi::ReadControlFile(bytes, "DOC.LXF", ControlTolerance::kGenerator);
  Check(generator.problems == reader.problems, "the tolerances find different problems");
  Check(generator.refused == !generator.problems.empty(), "refused without a problem, or taken");
  Check(InOneOrder(Checked(bytes)) == InOneOrder(reader.problems),
        "the check and the reading disagree");
  if (generator.refused) return 0;
  Check(SameControl(generator.control, reader.control), "the readers disagree on a sound file");
  const std::string formatted = lexi::FormatControlFile(generator.control);
  const lexi::ControlFileReading again =
      lexi::ReadControlFile(formatted, "DOC.LXF", ControlTolerance::kGenerator);
  Check(!again.refused, "a formatted file is refused");
  Check(SameControl(again.control, generator.control), "formatting changed the table");
  Check(lexi::FormatControlFile(again.control) == formatted, "formatting is not stable");
  return 0;
}
