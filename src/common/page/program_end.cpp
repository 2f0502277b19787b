#include "common/page/program_end.hpp"

namespace lexi {

ProgramEnd EndProgram(Console& console, bool mouse_present) {
  if (mouse_present) console.Machine().MouseReset();  // the reset also hides the pointer
  console.Select(ColorPair{7, 0});
  console.SetCursorShape(7, 7);
  console.ShowCursor(true);
  console.ClearScreen();
  return ProgramEnd{0, false};
}

}  // namespace lexi
