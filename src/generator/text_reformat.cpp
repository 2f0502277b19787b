#include "generator/text_reformat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/document.hpp"

namespace lexi::gen {

namespace {
constexpr char kTab = 9;
constexpr char kFormFeed = 12;

bool IsRemovedControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 && c != kFormFeed;
}
}  // namespace

bool KeepsLineRules(std::string_view line) {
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
                  std::vector<std::string>& written) {
  const std::string margin(static_cast<std::size_t>(rules.left_margin), ' ');
  std::string work = margin;
  for (char c : line) {
    if (c == kTab) {
      work.append(static_cast<std::size_t>(rules.tab_width), ' ');
    } else if (!IsRemovedControl(c)) {
      work.push_back(c);
    }
  }
  const auto width = static_cast<std::size_t>(rules.width);
  const std::size_t body = margin.size();  // the margin is never a break point
  while (work.size() > width) {
    std::size_t cut = width;  // characters that go into the written piece
    const std::size_t blank = work.rfind(' ', width - 1);
    if (blank != std::string::npos && blank >= body) cut = blank + 1;
    std::string piece = work.substr(0, cut);
    piece.erase(piece.find_last_not_of(' ') + 1);
    written.push_back(std::move(piece));
    work = margin + work.substr(cut);
  }
  written.push_back(std::move(work));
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
