// The text lines as the editor sees them.
#pragma once

#include <string>
#include <string_view>

#include "generator/generator_state.hpp"

namespace lexi::gen {

// Line `line` of the text as held in the window; empty for a line outside the text or the window.
inline std::string_view LineText(const GeneratorState& g, std::int32_t line) {
  if (line < 1 || line > g.LineCount || !g.window.Holds(line)) return {};
  return g.window.Line(line);
}

// The line under the cursor.
inline std::string_view CursorLineText(const GeneratorState& g) {
  return LineText(g, g.TopOffset + g.CursorRow);
}

// A line as shown on screen: a form feed shows as a blank.
inline std::string ShownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (c == '\f') c = ' ';
  }
  return shown;
}

// The first table entry whose link word covers the cursor, or -1.
inline int LinkUnderCursor(const GeneratorState& g) {
  const std::int32_t line = g.TopOffset + g.CursorRow;
  for (std::size_t k = 0; k < g.links.size(); ++k) {
    const Link& link = g.links[k];
    if (link.line == line && link.first_col <= g.CursorCol && g.CursorCol <= link.last_col) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

}  // namespace lexi::gen
