#include "generator/text_reformat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/document.hpp"
#include "common/eight_bit_text.hpp"
#include "common/text_rules.hpp"
#include "platform/cp437.hpp"
#include "platform/decimal.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {
constexpr char kTab = 9;

bool IsRemovedControl(char c) {
  return IsRefusedControl(static_cast<unsigned char>(c));
}

// The UTF-8 rewrite: the body's characters, broken by the columns their cells take.
void ReformatUtf8Line(std::string_view line, const ReformatRules& rules,
                      std::vector<std::string>& written) {
  const std::string margin(static_cast<std::size_t>(rules.left_margin), ' ');
  std::string body;
  body.reserve(line.size());
  for (std::size_t pos = 0; pos < line.size();) {
    const DecodedChar c = DecodeUtf8(line, pos);
    if (c.ch == kTab) {
      body.append(static_cast<std::size_t>(rules.tab_width), ' ');
    } else if (c.ch == kReplacementChar && c.length == 1) {
      // A byte that is not UTF-8 came most likely from a Windows-1252 editor.
      body += Windows1252ToUtf8(line.substr(pos, 1));
    } else if (!IsRefusedUtf8Control(c.ch) && !(pos == 0 && c.ch == U'\uFEFF')) {
      body.append(line.substr(pos, c.length));
    }
    pos += c.length;
  }
  std::vector<TextCell> cells;
  ForEachTextCell(body, [&](const TextCell& cell) {
    cells.push_back(cell);
    return true;
  });
  const int room = rules.width - rules.left_margin;  // at least 1
  std::size_t first = 0;                             // the first cell group of the next piece
  const auto columns = [&](std::size_t from, std::size_t to) {  // groups from..to - 1
    return cells[to - 1].col + cells[to - 1].width - cells[from].col;
  };
  const auto bytes_from = [&](std::size_t group) { return group == 0 ? 0 : cells[group].begin; };
  while (first < cells.size() && columns(first, cells.size()) > room) {
    std::size_t fit = first;  // groups first..fit - 1 fit in the room
    while (fit < cells.size() && columns(first, fit + 1) <= room) ++fit;
    std::size_t take = std::max(fit, first + 1);  // a piece takes at least one character
    for (std::size_t at = fit; at-- > first;) {
      if (cells[at].ch == U' ') {
        take = at + 1;
        break;
      }
    }
    std::string piece = margin;
    piece.append(body, bytes_from(first), cells[take - 1].end - bytes_from(first));
    piece.erase(piece.find_last_not_of(' ') + 1);
    written.push_back(std::move(piece));
    first = take;
  }
  std::string last = margin;
  if (cells.empty()) {
    last.append(body);  // nothing but zero-width characters
  } else if (first < cells.size()) {
    last.append(body, bytes_from(first));
  }
  written.push_back(std::move(last));
}

}  // namespace

ReformatRules MakeRules(const ReformatSettings& settings) {
  ReformatRules rules;
  rules.tab_width = std::max(0, settings.tab_width);
  rules.width = std::clamp(80 - std::max(0, settings.right_margin), 1, kMaxLineLength);
  rules.left_margin = std::clamp(settings.left_margin, 0, rules.width - 1);
  return rules;
}

void AppendReformatted(std::string_view line, const ReformatRules& rules, std::string& out,
                       TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    std::vector<std::string> written;
    ReformatUtf8Line(line, rules, written);
    for (const std::string& piece : written) {
      out.append(piece);
      out.append("\r\n");
    }
    return;
  }
  const auto margin = static_cast<std::size_t>(rules.left_margin);
  // Most lines hold no tab and no control character: they are broken as they stand. The smallest
  // byte says so, found many bytes at a time (a form feed, which stays, takes the longer way).
  unsigned char lowest = 0xFF;
  for (char c : line) lowest = std::min(lowest, static_cast<unsigned char>(c));
  std::string cleaned;
  std::string_view body = line;  // the line without its margin
  if (lowest < 32) {
    cleaned.reserve(line.size());
    for (char c : line) {
      if (c == kTab) {
        cleaned.append(static_cast<std::size_t>(rules.tab_width), ' ');
      } else if (!IsRemovedControl(c)) {
        cleaned.push_back(c);
      }
    }
    body = cleaned;
  }
  // Each piece is the margin and the body from `start` on, broken after the last blank that fits;
  // the margin is never a break point. The rest is not copied for every piece, so that a line of
  // megabytes is broken in linear time.
  const auto room = static_cast<std::size_t>(rules.width) - margin;  // at least 1
  std::size_t start = 0;
  while (body.size() - start > room) {
    const std::size_t blank = body.substr(start, room).rfind(' ');
    const std::size_t take = blank == std::string_view::npos ? room : blank + 1;
    // Trailing blanks are dropped, the margin's too when the piece holds nothing else.
    const std::string_view piece = body.substr(start, take);
    const std::size_t last = piece.find_last_not_of(' ');
    if (last != std::string_view::npos) {
      out.append(margin, ' ');
      out.append(piece.substr(0, last + 1));
    }
    out.append("\r\n");
    start += take;
  }
  out.append(margin, ' ');
  out.append(body.substr(start));
  out.append("\r\n");
}

// The pieces of a code page 437 line hold no CR or LF (control characters are removed), so the
// CR LF after each of them tells them apart.
void ReformatLine(std::string_view line, const ReformatRules& rules,
                  std::vector<std::string>& written, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    ReformatUtf8Line(line, rules, written);
    return;
  }
  std::string out;
  AppendReformatted(line, rules, out);
  std::string_view rest = out;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    written.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
}

int ReadSettingAnswer(std::string_view answer, int default_value) {
  if (answer.empty()) return default_value;
  const Decimal whole = ReadDecimal(answer, 0, {.skip_blanks = true});
  double value = static_cast<double>(std::clamp<std::int64_t>(whole.Saturated(), -1e9, 1e9));
  std::size_t after = whole.end;  // past the sign too when no digit follows it
  if (whole.digits == 0 && after < answer.size() && (answer[after] == '+' || answer[after] == '-'))
    ++after;
  if (after < answer.size() && answer[after] == '.') {
    // Only the first places of the fraction matter for the rounding.
    const std::string_view places = answer.substr(after + 1, 15);
    const Decimal fraction = ReadDecimal(places, 0, {.sign = false});
    const double part = static_cast<double>(fraction.low64) / std::pow(10.0, fraction.digits);
    value += whole.negative ? -part : part;
  }
  value = std::nearbyint(value);  // the default rounding: halves to even
  return static_cast<int>(std::clamp(value, double{INT16_MIN}, double{INT16_MAX}));
}

}  // namespace lexi::gen
