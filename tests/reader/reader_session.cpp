/*
 * Implements the session helpers. Documents are written as a CR LF text file plus a control file.
 * A session types its colour answers before any other key, so Run hands them to the reader's first
 * questions. Run turns a script that runs out into no result and a thrown program end into that
 * end.
 */
#include "reader/reader_session.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "reader/print_command.hpp"
#include "reader/reader.hpp"

namespace lexi::testing {

// Prints into an unnamed temporary file, then rewinds it and reads it back in 4096-byte pieces, so
// the result is the bytes PrintCommand wrote. If tmpfile fails, the expectation fails, status is
// left untouched and the result is empty.
std::string PrintedByCommand(const std::string& document, int& status) {
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return "";
  status = reader::PrintCommand(document, out, "out");
  std::rewind(out);
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    bytes.append(buffer, got);
  std::fclose(out);
  return bytes;
}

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

// ScriptExhausted means the reader was still waiting for input, so there is no end to report; a
// thrown ProgramEnd is how the reader stopped.
std::optional<ProgramEnd> ReaderSession::Run(const std::string& command_line) {
  try {
    return RunReader(machine_, command_line, index_in_background_from_);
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
