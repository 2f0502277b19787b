// Damaged and hostile documents driven through both programs: the input is a control file (less its
// first line, the text file's name) and a text file. The reader draws the first page, follows
// every link (a click on each, then back), searches, goes to the end and prints (when the line
// count is within reason); the generator opens the same document, pages, jumps along the links and
// back, marks a link and saves the control file and the encoded text file, then converts that
// encoded file back (choice 3, saying yes to every question). Neither may crash, touch memory
// outside its buffers, or end with an exception other than its own way out; everything they write
// stays in a folder of their own, the document in a folder inside it.
//
// The text's name varies as a document from someone else would have it: plain, through "..",
// leading out of the document's folder, absolute, thousands of folders deep, with control bytes,
// or as the input spells it. Link words the fuzzer writes into the text name pictures and programs
// the same ways.
//
// Input: a byte choosing the text's name, two bytes giving the control file's length
// (little-endian, cut to what there is), the control file, then the text file.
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
    std::filesystem::create_directories(folder_ / "doc" / "sub");
    std::filesystem::current_path(folder_ / "doc");
  }
  const std::filesystem::path& Path() const { return folder_; }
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

void RunGeneratorOn(bool write_outside) {
  lexi::VirtualPlatform platform;
  platform.Type("yy");
  platform.Press(Key::Extended(scan::kPgDn)).Press(Key::Extended(scan::kEnd));
  platform.Press(Key::Extended(scan::kHome)).Type("jjb ");
  platform.Type("m").Press(Key::Extended(scan::kRight)).Type("\rm");
  platform.Type("dy ").Type("q");
  Drive([&] { lexi::RunGenerator(platform, "DOC"); });
  // The encoded file back into the text. A name leading out of the document's folder is written
  // only where it stays in the run's folder.
  const char* answer = write_outside ? "y" : "n";
  lexi::VirtualPlatform converting;
  converting.Type("yy3DOC.ETF\r").Type(answer).Type("  ").Type(answer).Type("  q");
  Drive([&] { lexi::RunGenerator(converting, ""); });
}

// The text's name, by the input's first byte; where the text is written, from the document's
// folder ("" when nothing is to be written: a name that leads nowhere).
struct TextName {
  std::string name;
  std::string written;
  bool write_outside = false;  // the name leads out of the document's folder, into the run's
};

TextName NameFor(std::uint8_t choice, const std::filesystem::path& run_folder,
                 std::string_view& control) {
  switch (choice % 8) {
    case 1:
      return {"sub/../DOC.TXT", "DOC.TXT"};
    case 2:
      return {"../DOC.TXT", "../DOC.TXT", true};  // out of the document's folder
    case 3:
      return {(run_folder / "DOC.TXT").string(), "../DOC.TXT", true};
    case 4: {
      std::string deep;
      for (int i = 0; i < 3000; ++i) deep += "a/";
      return {deep + "DOC.TXT", ""};
    }
    case 5: {
      // ESC, BEL, a C1 CSI, DEL and a right-to-left override.
      const std::string name =
          "\x1b[2J\x07\xc2\x9b"
          "D\x7f\xe2\x80\xae"
          "OC.TXT";
      return {name, name};
    }
    case 6: {
      // As the input spells it: up to its first line end, written where it leads only when that
      // stays in the document's folder.
      const std::size_t end = std::min(control.find('\r'), control.size());
      std::string name(control.substr(0, end));
      control.remove_prefix(std::min(control.size(), end + 2));
      const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                         name.find('\0') == std::string::npos && name != "." && name != "..";
      return {name, plain ? name : ""};
    }
    default:
      return {"DOC.TXT", "DOC.TXT"};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t control_size = std::min<std::size_t>(data[1] | (data[2] << 8), rest.size());
  std::string_view control_rest = rest.substr(0, control_size);
  const std::string_view text = rest.substr(control_size);

  const EmptyFolder folder;
  const TextName name = NameFor(data[0], folder.Path(), control_rest);
  const std::string control_bytes = name.name + "\r\n" + std::string(control_rest);
  WriteFile("DOC.LXF", control_bytes);
  if (!name.written.empty()) WriteFile(name.written.c_str(), text);
  const lexi::ControlFile control =
      lexi::ReadControlFile(control_bytes, "DOC.LXF", lexi::ControlTolerance::kReader).control;
  RunReaderOn(control);
  RunGeneratorOn(name.write_outside);
  return 0;
}
