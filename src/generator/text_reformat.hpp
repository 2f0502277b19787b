// The line rules of a document text and the rewrite that makes a text keep them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_encoding.hpp"
#include "common/text_rules.hpp"
#include "generator/generator_state.hpp"

namespace lexi::gen {

// The author's answers made usable: negative tab widths and margins count as 0, the line width W
// is 80 - right margin but at most 79 and at least 1, and the left margin is less than W so that
// every rewritten line keeps the rules.
struct ReformatRules {
  int tab_width = 3;
  int left_margin = 0;
  int width = 79;
};
ReformatRules MakeRules(const ReformatSettings& settings);

// Rewrites one line: tabs to blanks, control characters but the form feed removed, the left
// margin put in front, then pieces longer than W broken after the last blank that follows the
// margin (trailing blanks of a broken piece dropped, the margin put before the rest). A piece
// with no such blank is broken at column W, so that the rewrite always ends. A UTF-8 line counts
// columns in screen cells and is never broken inside a character or before its combining marks.
void ReformatLine(std::string_view line, const ReformatRules& rules,
                  std::vector<std::string>& written, TextEncoding encoding = TextEncoding::kCp437);
// The same pieces appended to `out`, each followed by CR LF, as the rewritten file holds them.
void AppendReformatted(std::string_view line, const ReformatRules& rules, std::string& out,
                       TextEncoding encoding = TextEncoding::kCp437);

// Reads an answer the way the margin questions take it: leading blanks skipped, a decimal number
// as far as it goes (text that does not begin with one reads 0), rounded to the nearest whole
// number with halves to the even one. An empty answer gives the default.
int ReadSettingAnswer(std::string_view answer, int default_value);

}  // namespace lexi::gen
