#include "generator/text_reformat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/document.hpp"
#include "platform/cp437.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {
constexpr char kTab = 9;
constexpr char kFormFeed = 12;

bool IsRemovedControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 && c != kFormFeed;
}

bool IsUtf8Control(char32_t ch) {
  return (ch < 32 && ch != kFormFeed) || (ch >= 0x80 && ch < 0xA0);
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
    } else if (!IsUtf8Control(c.ch) && !(pos == 0 && c.ch == U'\uFEFF')) {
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

std::optional<char32_t> FirstUtf8Control(std::string_view line) {
  for (std::size_t pos = 0; pos < line.size();) {
    const DecodedChar c = DecodeUtf8(line, pos);
    if (IsUtf8Control(c.ch)) return c.ch;
    pos += c.length;
  }
  return std::nullopt;
}

bool KeepsLineRules(std::string_view line, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    if (line.size() > static_cast<std::size_t>(kMaxLineLength) &&
        Utf8Columns(line) > kMaxLineLength) {
      return false;
    }
    return !FirstUtf8Control(line).has_value();
  }
  if (line.size() > static_cast<std::size_t>(kMaxLineLength)) return false;
  return std::none_of(line.begin(), line.end(), IsRemovedControl);
}

ReformatRules MakeRules(const ReformatSettings& settings) {
  ReformatRules rules;
  rules.tab_width = std::max(0, settings.tab_width);
  rules.width = std::clamp(80 - std::max(0, settings.right_margin), 1, kMaxLineLength);
  rules.left_margin = std::clamp(settings.left_margin, 0, rules.width - 1);
  return rules;
}

void ReformatLine(std::string_view line, const ReformatRules& rules,
                  std::vector<std::string>& written, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    ReformatUtf8Line(line, rules, written);
    return;
  }
  const std::string margin(static_cast<std::size_t>(rules.left_margin), ' ');
  std::string body;  // the line without its margin
  body.reserve(line.size());
  for (char c : line) {
    if (c == kTab) {
      body.append(static_cast<std::size_t>(rules.tab_width), ' ');
    } else if (!IsRemovedControl(c)) {
      body.push_back(c);
    }
  }
  // Each piece is the margin and the body from `start` on; the margin is never a break point.
  // The rest is not copied for every piece, so that a line of megabytes is broken in linear time.
  const auto room = static_cast<std::size_t>(rules.width) - margin.size();  // at least 1
  std::size_t start = 0;
  while (body.size() - start > room) {
    std::size_t take = room;  // body characters that go into the written piece
    for (std::size_t at = start + room; at-- > start;) {
      if (body[at] == ' ') {
        take = at + 1 - start;
        break;
      }
    }
    std::string piece = margin;
    piece.append(body, start, take);
    piece.erase(piece.find_last_not_of(' ') + 1);
    written.push_back(std::move(piece));
    start += take;
  }
  std::string last = margin;
  last.append(body, start);
  written.push_back(std::move(last));
}

int ReadSettingAnswer(std::string_view answer, int default_value) {
  if (answer.empty()) return default_value;
  std::size_t pos = 0;
  while (pos < answer.size() && answer[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < answer.size() && (answer[pos] == '+' || answer[pos] == '-')) {
    negative = answer[pos++] == '-';
  }
  double value = 0;
  while (pos < answer.size() && answer[pos] >= '0' && answer[pos] <= '9' && value < 1e9) {
    value = value * 10 + (answer[pos++] - '0');
  }
  if (pos < answer.size() && answer[pos] == '.') {
    double scale = 0.1;
    for (++pos; pos < answer.size() && answer[pos] >= '0' && answer[pos] <= '9'; ++pos) {
      value += (answer[pos] - '0') * scale;
      scale /= 10;
    }
  }
  value = std::nearbyint(negative ? -value : value);  // the default rounding: halves to even
  return static_cast<int>(std::clamp(value, double{INT16_MIN}, double{INT16_MAX}));
}

}  // namespace lexi::gen
