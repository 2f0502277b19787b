// Drives the reader through the virtual backend: a temporary directory with document files, a
// script of keys and clicks, and the screen as the reader left it when the script ran out.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/document.hpp"
#include "platform/virtual_platform.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {

// Writes STEM.TXT holding the lines (CR LF after each) and STEM.LXF naming it with the links.
// line_count defaults to the number of lines.
void WriteDocument(const TempDir& dir, const std::string& stem,
                   const std::vector<std::string>& lines, const LinkTable& links = {},
                   std::optional<std::int32_t> line_count = std::nullopt);

// "Line 1", "Line 2", ... "Line count".
std::vector<std::string> NumberedLines(int count);

// What lxread --print writes for the document (in the current folder), and its exit status.
std::string PrintedByCommand(const std::string& document, int& status);

inline constexpr std::uint8_t kNormalAttr = 0x0F;   // 15 on 0
inline constexpr std::uint8_t kLinkAttr = 0x0B;     // 11 on 0
inline constexpr std::uint8_t kMessageAttr = 0x0E;  // 14 on 0
inline constexpr std::uint8_t kGreyAttr = 0x07;     // 7 on 0

class ReaderSession {
 public:
  // The colour answers start the script: by default Y (colour monitor) and Y (the colours are
  // fine).
  explicit ReaderSession(std::string_view colour_answers = "yy");

  VirtualPlatform& Machine() { return machine_; }
  const TempDir& Dir() const { return dir_; }

  // Runs the reader until the script is used up; returns how the program ended, if it did.
  std::optional<ProgramEnd> Run(const std::string& command_line = "");
  // Text files of this many bytes or more go on being read while their first page is shown.
  void IndexInBackgroundFrom(std::int64_t bytes) { index_in_background_from_ = bytes; }

  std::string Row(int row) const { return machine_.Screen().RowTrimmed(row); }
  std::string Text(int row, int col, int length) const {
    return machine_.Screen().Text(row, col, length);
  }
  std::uint8_t Attr(int row, int col) const { return machine_.Screen().At(row, col).attr; }
  const CursorState& Cursor() const { return machine_.Screen().Cursor(); }
  // The number in "Line N" on row 1, minus 1: the page's TopOffset with NumberedLines.
  int TopOffset() const;

  // Shortcuts for the script.
  ReaderSession& Keys(std::string_view text) {
    machine_.Type(text);
    return *this;
  }
  ReaderSession& Ext(std::uint8_t scan_code, int times = 1) {
    for (int i = 0; i < times; ++i) machine_.PressExtended(scan_code);
    return *this;
  }

 private:
  TempDir dir_;
  VirtualPlatform machine_;
  std::int64_t index_in_background_from_ = std::numeric_limits<std::int64_t>::max();
};

}  // namespace lexi::testing
