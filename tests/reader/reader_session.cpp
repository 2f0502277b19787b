#include "reader/reader_session.hpp"

#include <gtest/gtest.h>

#include "reader/reader.hpp"

namespace lexi::testing {

void WriteDocument(const TempDir& dir, const std::string& stem,
                   const std::vector<std::string>& lines, const LinkTable& links,
                   std::optional<std::int32_t> line_count) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  dir.Write(stem + ".TXT", text);
  ControlFile control;
  control.text_file_name = stem + ".TXT";
  control.line_count = line_count.value_or(static_cast<std::int32_t>(lines.size()));
  control.links = links;
  dir.Write(stem + ".LXF", FormatControlFile(control));
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

ReaderSession::ReaderSession(std::string_view colour_answers) {
  machine_.Type(colour_answers);
}

std::optional<ProgramEnd> ReaderSession::Run(const std::string& command_line) {
  try {
    return RunReader(machine_, command_line);
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  } catch (const ProgramEnd& end) {
    return end;
  }
}

int ReaderSession::TopOffset() const {
  const std::string row = Row(1);
  if (row.rfind("Line ", 0) != 0) return -1;
  return std::stoi(row.substr(5)) - 1;
}

}  // namespace lexi::testing
