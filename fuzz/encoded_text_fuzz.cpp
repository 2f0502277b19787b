// Encoded text files edited by anyone: the conversion either gives up with a reason or yields lines
// and a table that make sense, and encoding that table again gives back the same text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/document.hpp"

namespace {

// Prints the reason to the error output and aborts, so the fuzzer records the input as a crash.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "encoded text: %s\n", what);
    std::abort();
  }
}

// Splits at each LF and drops one CR before it; a final LF adds no empty line. For example,
// "a\r\nb\n" gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and empty input gives no lines.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Link lines and columns are 1-based, with inclusive column ranges, while a target is a 0-based
// line index below the line count.
void CheckTable(const lexi::DecodedText& decoded) {
  auto count = static_cast<std::int32_t>(decoded.lines.size());
  Check(decoded.links.size() <= static_cast<std::size_t>(lexi::kMaxLinks), "table overflow");
  for (const lexi::Link& link : decoded.links) {
    Check(link.line >= 1 && link.line <= count, "link line outside the text");
    // The line check above aborts first when it fails, so this index is always within the text.
    auto length = static_cast<std::int32_t>(decoded.lines[link.line - 1].size());
    Check(link.first_col >= 1 && link.first_col <= link.last_col && link.last_col <= length,
          "link columns outside their line");
    Check(link.target >= 0 && link.target < count, "destination outside the text");
  }
}

// Links that share no column can be encoded and decoded again without change.
bool Separate(const lexi::LinkTable& links) {
  // Compares every pair of links, so the cost is quadratic in the table size. Inclusive ranges on
  // one line overlap when each starts no later than the other ends: columns 3–5 and 5–7 share
  // column 5, while 3–5 and 6–7 share none.
  for (std::size_t i = 0; i < links.size(); ++i)
    for (std::size_t j = i + 1; j < links.size(); ++j)
      if (links[i].line == links[j].line && links[i].first_col <= links[j].last_col &&
          links[j].first_col <= links[i].last_col)
        return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> encoded =
      SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  lexi::DecodedText decoded = lexi::DecodeEncodedLines(encoded);
  // A refused input is fine as long as the line it blames exists among the encoded lines.
  if (decoded.failure != lexi::DecodedText::Failure::kNone) {
    Check(decoded.failed_line >= 1 &&
              decoded.failed_line <= static_cast<std::int32_t>(encoded.size()),
          "failure on a line that does not exist");
    return 0;
  }
  // Decoding keeps exactly one line for each encoded line.
  Check(decoded.lines.size() == encoded.size(), "lines lost");
  CheckTable(decoded);

  lexi::LineEncoder encoder(decoded.links);
  std::vector<std::string> again;
  bool stray_end_marks = false;
  for (std::size_t k = 0; k < decoded.lines.size(); ++k) {
    const std::string& line = decoded.lines[k];
    auto number = static_cast<std::int32_t>(k + 1);
    again.push_back(lexi::EncodeLine(line, number, decoded.links));
    // The stateful encoder is fed the lines in order, and it must agree with the one-line encoder
    // on each of them.
    Check(encoder.Encode(line, number) == again.back(), "the two encoders differ");
    Check(lexi::StripMarks(again.back()) == lexi::StripMarks(line), "encoding changed the text");
    if (line.find(lexi::kEndMark) == std::string::npos) {
      // Without an end mark in the decoded line, encoding may add marks but must not change any of
      // its text.
      Check(lexi::StripMarks(again.back()) == line, "encoding changed the text");
    } else {
      stray_end_marks = true;
    }
  }
  // A round trip is expected to give back the same lines and table only without stray end marks
  // and overlapping links.
  if (stray_end_marks || !Separate(decoded.links)) return 0;
  lexi::DecodedText round = lexi::DecodeEncodedLines(again);
  Check(round.failure == lexi::DecodedText::Failure::kNone, "a fresh encoding is refused");
  Check(round.lines == decoded.lines, "the round trip changed the text");
  Check(round.links == decoded.links, "the round trip changed the links");
  return 0;
}
