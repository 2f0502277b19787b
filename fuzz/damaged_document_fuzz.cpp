// Damaged documents driven through both programs: the input is a control file (less its first line,
// which always names DOC.TXT) and a text file. The reader draws the first page, follows every link
// (a click on each, then back), searches, goes to the end and prints (when the line count is
// within reason); the generator opens the
// same document, pages, jumps along the links and back, marks a link and saves the control file
// and the encoded text file. Neither may crash, touch memory outside its buffers, or end with an
// exception other than its own way out; everything they write stays in a folder of their own.
//
// Input: two bytes giving the control file's length (little-endian, cut to what there is), the
// control file, then the text file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/document.hpp"
#include "generator/generator.hpp"
#include "input_file.hpp"
#include "platform/virtual_platform.hpp"
#include "reader/reader.hpp"

namespace {

using lexi::Key;
namespace scan = lexi::scan;

constexpr std::size_t kMostLinksFollowed = 24;
constexpr int kTextRows = 24;

// A folder of this process's own, made the current directory for one run and removed after it
// with everything the programs wrote; the directory before it comes back, where libFuzzer writes
// its corpus and crash files.
class EmptyFolder {
 public:
  EmptyFolder()
      : previous_(std::filesystem::current_path()),
        folder_(lexi::fuzzing::InputFolder() /
                ("lexi-document-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~EmptyFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  EmptyFolder(const EmptyFolder&) = delete;
  EmptyFolder& operator=(const EmptyFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

void WriteFile(const char* name, std::string_view bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Runs a program to the end of its script; only its own ways out may end it.
template <typename Program>
void Drive(Program program) {
  try {
    program();
  } catch (const lexi::ScriptExhausted&) {
  } catch (const lexi::ProgramEnd&) {
  }
}

void RunReaderOn(const lexi::ControlFile& control) {
  lexi::VirtualPlatform platform;
  platform.Type("yy");  // a colour monitor, the colours accepted
  // Every link: from the top, page down to its line, click on its first column, come back.
  const std::size_t links = std::min(control.links.size(), kMostLinksFollowed);
  for (std::size_t i = 0; i < links; ++i) {
    const lexi::Link& link = control.links[i];
    platform.Press(Key::Extended(scan::kHome));
    const std::int32_t pages = std::max(0, link.line - 1) / kTextRows;
    for (std::int32_t p = 0; p < std::min(pages, 40); ++p)
      platform.Press(Key::Extended(scan::kPgDn));
    platform.Click(std::max(0, link.line - 1) % kTextRows + 1,
                   std::clamp<int>(link.first_col, 1, 80));
    platform.Type(" ").Type("b");
  }
  platform.Type("jb");
  platform.Type("sa\r ").Press(Key::Extended(scan::kEnd)).Press(Key::Extended(scan::kPgUp));
  // A damaged table may announce two billion lines, which print (empty) one by one.
  if (control.line_count <= 3000) platform.Type("p  ");
  platform.Type("q");
  Drive([&] { lexi::RunReader(platform, "DOC"); });
}

void RunGeneratorOn() {
  lexi::VirtualPlatform platform;
  platform.Type("yy");
  platform.Press(Key::Extended(scan::kPgDn)).Press(Key::Extended(scan::kEnd));
  platform.Press(Key::Extended(scan::kHome)).Type("jjb ");
  platform.Type("m").Press(Key::Extended(scan::kRight)).Type("\rm");
  platform.Type("dy ").Type("q");
  Drive([&] { lexi::RunGenerator(platform, "DOC"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t control_size = std::min<std::size_t>(data[0] | (data[1] << 8), rest.size());
  const std::string control_bytes = "DOC.TXT\r\n" + std::string(rest.substr(0, control_size));
  const std::string_view text = rest.substr(control_size);

  const EmptyFolder folder;
  WriteFile("DOC.LXF", control_bytes);
  WriteFile("DOC.TXT", text);
  const lexi::ControlFile control = lexi::ReadControlFile(control_bytes);
  RunReaderOn(control);
  RunGeneratorOn();
  return 0;
}
