// What the page takes from the user: keys, clicks and the screen changing its height under it. The
// bottom line's click areas are here, once for both programs.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "common/page/held_keys.hpp"
#include "common/page/page_view.hpp"
#include "platform/platform.hpp"

namespace lexi {

// What a click on the page does: a movement of the bottom line's page areas, a click in the text
// (its cell and buttons), one elsewhere on the bottom line (on a command item, say), or nothing
// (right of column 80 or below the bottom line).
struct PageClick {
  enum class Kind { kNothing, kMove, kText, kBottomLine };
  Kind kind = Kind::kNothing;
  PageMove move = PageMove::kPageUp;
  int row = 0;
  int col = 0;
  int buttons = 0;
};
PageClick ReadClick(const PageView& view, int buttons, const MouseStatus& cell);

// The key of the command item ("<H>elp", "<M>ark", the "<M>." of a prompt) under column `col` of a
// bottom line that shows `line` from column `first_col`; nothing between the items, on the page
// keys' words or beside the line.
std::optional<Key> BottomItemKey(std::string_view line, int first_col, int col);

// Which cell a click acts on: where the button went down (reader) or came up (generator).
enum class ClickCell { kWherePressed, kWhereReleased };

// What the wait for a command brought.
struct PageInput {
  enum class Kind { kKey, kClick, kResized };
  Kind kind = Kind::kKey;
  Key key;  // a key the program has a command for
  PageClick click;
};

// Waits for a key that `has_command` accepts or a click (acted on after its release; keys typed
// meanwhile come after it), or for the screen to change its height under the page. Keys without a
// command are dropped; so are clicks with no button or with left and right together.
PageInput WaitForPageInput(Platform& machine, HeldKeys& held, const PageView& view,
                           bool mouse_present, ClickCell cell,
                           const std::function<bool(Key)>& has_command);

}  // namespace lexi
