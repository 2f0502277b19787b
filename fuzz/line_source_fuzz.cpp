// Reads arbitrary bytes as a text file through the block reader, the whole-text indexing, the line
// index and the line window, and checks them against a plain reading of the same bytes: lines are
// exactly the text before each CR LF (stopping at a Ctrl+Z that starts a 4096-byte block, when
// asked), the index gives every line's start, and a window filled anywhere holds the lines it says
// it holds. The first input byte picks the line-end scan (each one this processor has), so the
// vector scans and the portable one are all fuzzed, and the chunks of the line-by-line reading
// (one to four blocks, on one or two threads); the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_ends.hpp"
#include "common/line_source.hpp"
#include "common/text_indexing.hpp"
#include "input_file.hpp"

namespace {

struct Line {
  std::int64_t start;
  std::string text;
};

std::vector<Line> PlainLines(std::string_view bytes, bool stop_at_ctrl_z) {
  std::size_t end = bytes.size();
  if (stop_at_ctrl_z) {
    for (std::size_t block = 0; block < bytes.size(); block += lexi::kBlockSize) {
      if (bytes[block] == 26) {
        end = block;
        break;
      }
    }
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t at = 1; at < end; ++at) {
    if (bytes[at] == '\n' && bytes[at - 1] == '\r' && at - 1 >= start) {
      lines.push_back(
          {static_cast<std::int64_t>(start), std::string(bytes.substr(start, at - 1 - start))});
      start = at + 1;
    }
  }
  return lines;
}

std::string Fitted(std::string_view text, bool fixed_width) {
  std::string slot(text);
  if (fixed_width) slot.resize(lexi::LineWindow::kLineWidth, ' ');
  return slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<lexi::LineEndScan> scans = lexi::AvailableLineEndScans();
  lexi::UseLineEndScan(scans[data[0] % scans.size()]);
  const lexi::ReadingPlan plan{1 + (data[0] >> 2) % 4u, 1 + (data[0] >> 4) % 2u};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const lexi::fuzzing::InputFile text("lexi-line-source-fuzz", bytes);
  for (const bool stop_at_ctrl_z : {false, true}) {
    const std::vector<Line> expected = PlainLines(bytes, stop_at_ctrl_z);
    lexi::files::InputFile file(text.Path());
    lexi::BlockLineReader reader(file, stop_at_ctrl_z, plan);
    lexi::LineIndex index;
    std::string_view line;
    std::size_t count = 0;
    while (reader.Next(line)) {
      if (count >= expected.size() || line != expected[count].text ||
          reader.LineStart() != expected[count].start)
        std::abort();
      index.Add(reader.LineStart());
      ++count;
    }
    if (count != expected.size()) std::abort();

    // Indexing the whole text at once, in chunks of one block on one or several threads, finds
    // the same lines, and the first line equal to a marker.
    constexpr std::string_view kMarker = "ab";
    std::int64_t marker_line = 0;
    for (std::size_t i = 0; i < expected.size() && marker_line == 0; ++i) {
      if (expected[i].text == kMarker) marker_line = static_cast<std::int64_t>(i) + 1;
    }
    file.Seek(0);
    for (const std::size_t threads : {1, 3}) {
      lexi::LineIndex whole;
      const lexi::TextSurvey survey =
          lexi::IndexText(file, stop_at_ctrl_z, kMarker, 1 << 30, whole, {1, threads});
      if (survey.lines != static_cast<std::int64_t>(count) || survey.marker_line != marker_line ||
          whole.Size() != index.Size())
        std::abort();
      for (std::int32_t n = 1; n <= whole.Size(); ++n) {
        if (whole.Start(n) != index.Start(n)) std::abort();
      }
    }

    // A refill counts its blocks from the line it starts at, so a Ctrl+Z may end it where the
    // whole reading went on; the window is compared only where no Ctrl+Z can interfere.
    if (stop_at_ctrl_z && bytes.find('\x1a') != std::string_view::npos) continue;
    const auto line_count = static_cast<std::int32_t>(count);
    for (const bool fixed_width : {false, true}) {
      lexi::LineWindow window(3, fixed_width);
      for (std::int32_t top = 0; top < line_count; top += 1 + line_count / 4) {
        window.CentreOn(top, line_count);
        if (window.FirstLine() < 1 || window.LastLine() > line_count ||
            window.LastLine() - window.FirstLine() + 1 > window.Capacity())
          std::abort();
        window.Fill(file, index, stop_at_ctrl_z);
        for (std::int32_t n = window.FirstLine(); n <= window.LastLine(); ++n) {
          if (window.Line(n) != Fitted(expected[static_cast<std::size_t>(n - 1)].text, fixed_width))
            std::abort();
        }
      }
    }
  }
  return 0;
}
