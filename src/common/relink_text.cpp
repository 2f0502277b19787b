/*
 * Builds a TextVersion, from bytes in memory or from a file past an offset, in a single pass that
 * cuts at each LF. Each line is hashed without its CR LF or LF, its start is recorded, and the
 * whole text is hashed too. LineNoter is the shared step: it appends each line's hash and notes
 * the first line ended by a bare LF. The read_lines closure holds the bytes or the open file, plus
 * the line starts, through shared pointers, so later calls slice a few lines again with the same
 * CR handling.
 */
#include "common/relink_text.hpp"

#include <memory>
#include <string_view>

#include "common/content_hash.hpp"
#include "common/line_source.hpp"
#include "platform/files.hpp"

namespace lexi {

namespace {

// Notes one line of the text: its hash, and how it ended.
struct LineNoter {
  TextVersion& version;
  void Line(std::string_view line, bool lf_alone) {
    version.text.line_hashes.push_back(HashBytes(line));
    // LineCount right after the push is this line's 1-based number, so a third line gives 3. Since
    // 0 means none yet, only the first such line is noted.
    if (lf_alone && version.ends.first_lf_alone == 0)
      version.ends.first_lf_alone = version.text.LineCount();
  }
};

// The line that ends at the LF at `lf` and starts at `from`, without its line end.
std::string_view LineBefore(std::string_view bytes, std::size_t from, std::size_t lf,
                            bool& lf_alone) {
  std::string_view line = bytes.substr(from, lf - from);
  // A CR just before the LF belongs to the line end, so "ab\r\n" and "ab\n" both give the line
  // "ab" and the same hash.
  lf_alone = !line.ends_with('\r');
  if (!lf_alone) line.remove_suffix(1);
  return line;
}

// Cuts the bytes between two line starts into lines.
void CutLines(std::string_view bytes, std::vector<std::string>& lines) {
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t lf = bytes.find('\n', from);
    // With no LF left, the bytes up to the end form a final line, and from then passes the end so
    // the loop stops.
    if (lf == std::string_view::npos) lf = bytes.size();
    bool lf_alone = false;
    lines.emplace_back(LineBefore(bytes, from, lf, lf_alone));
    from = lf + 1;
  }
}

}  // namespace

TextVersion TextVersionOfBytes(std::string bytes) {
  auto held = std::make_shared<const std::string>(std::move(bytes));
  auto starts = std::make_shared<std::vector<std::size_t>>();
  TextVersion version;
  LineNoter noter{version};
  const std::string_view text = *held;
  std::size_t from = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
    bool lf_alone = false;
    starts->push_back(from);
    const std::string_view line = LineBefore(text, from, lf, lf_alone);
    noter.Line(line, lf_alone);
    from = lf + 1;
  }
  if (from < text.size()) {
    starts->push_back(from);
    noter.Line(text.substr(from), false);
    // Text after the last LF is still a line, hashed as it stands, and the ending is noted as
    // missing.
    version.ends.last_line_unended = true;
  }
  version.text.encoding = DetectEncoding(text);
  version.content_hash = HashBytes(text);
  version.size = static_cast<std::int64_t>(text.size());
  version.text.read_lines = [held, starts](std::int32_t first, std::int32_t last,
                                           std::vector<std::string>& lines) {
    lines.clear();
    const std::size_t begin = (*starts)[static_cast<std::size_t>(first - 1)];
    const std::size_t end = static_cast<std::size_t>(last) < starts->size()
                                ? (*starts)[static_cast<std::size_t>(last)]
                                : held->size();
    CutLines(std::string_view(*held).substr(begin, end - begin), lines);
  };
  return version;
}

TextVersion ReadTextVersion(const std::string& path, std::int64_t offset) {
  auto file = std::make_shared<files::InputFile>(path);
  file->Seek(offset);
  auto index = std::make_shared<LineIndex>();
  TextVersion version;
  LineNoter noter{version};
  ContentHasher hasher;
  Utf8Survey survey;
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  constexpr std::size_t kKeptBehind = 4;  // bytes kept before a piece for the UTF-8 survey
  std::string buffer;
  std::size_t line_from = 0;           // where the unfinished line starts in the buffer
  std::int64_t buffer_start = offset;  // the file position of buffer[0]
  for (bool first_piece = true;; first_piece = false) {
    // Bytes before the unfinished line are done with, but up to kKeptBehind of them stay for the
    // UTF-8 survey. A line_from of 10 drops 6 and becomes 4, while a line_from of 3 drops nothing.
    const std::size_t drop = line_from > kKeptBehind ? line_from - kKeptBehind : 0;
    buffer.erase(0, drop);
    line_from -= drop;
    // buffer_start moves by the same amount, so buffer_start plus a buffer index stays a file
    // position.
    buffer_start += static_cast<std::int64_t>(drop);
    const std::size_t before = buffer.size();
    buffer.resize(before + kPiece);
    const std::size_t got = file->Read(buffer.data() + before, kPiece);
    buffer.resize(before + got);
    // Only a read of zero bytes ends the loop.
    const bool last = got == 0;
    const std::string_view piece(buffer.data() + before, got);
    hasher.Add(piece);
    const Utf8Survey seen = SurveyUtf8(piece.data(), got, before, last);
    if (first_piece) {
      survey = seen;
    } else {
      survey.Combine(seen);
    }
    const std::string_view bytes(buffer);
    // The search starts at the new bytes, because the unfinished line before them held no LF.
    for (std::size_t lf = bytes.find('\n', before); lf != std::string_view::npos;
         lf = bytes.find('\n', line_from)) {
      bool lf_alone = false;
      index->Add(buffer_start + static_cast<std::int64_t>(line_from));
      const std::string_view line = LineBefore(bytes, line_from, lf, lf_alone);
      noter.Line(line, lf_alone);
      line_from = lf + 1;
    }
    if (last) {
      if (line_from < bytes.size()) {
        index->Add(buffer_start + static_cast<std::int64_t>(line_from));
        noter.Line(bytes.substr(line_from), false);
        version.ends.last_line_unended = true;
      }
      break;
    }
  }
  const std::int64_t end = buffer_start + static_cast<std::int64_t>(buffer.size());
  version.text.encoding = survey.Encoding();
  version.content_hash = hasher.Value();
  // size counts only the bytes from offset on.
  version.size = end - offset;
  version.text.read_lines = [file, index, end](std::int32_t first, std::int32_t last,
                                               std::vector<std::string>& lines) {
    lines.clear();
    const std::int64_t begin = index->Start(first);
    // The span runs to the next line's start, or to the end read for the last line, and is read
    // again from the file kept open.
    const std::int64_t stop = last < index->Size() ? index->Start(last + 1) : end;
    std::string bytes(static_cast<std::size_t>(stop - begin), '\0');
    bytes.resize(file->ReadAt(begin, bytes.data(), bytes.size()));
    CutLines(bytes, lines);
  };
  return version;
}

}  // namespace lexi
