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
  return LineText(g, g.page.view.TopOffset + g.page.view.CursorRow);
}

}  // namespace lexi::gen
