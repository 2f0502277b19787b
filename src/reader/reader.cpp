#include "reader/reader.hpp"

#include "common/console.hpp"

namespace lexi {

void RunReader(Platform& platform, const std::string& command_line) {
  (void)command_line;
  Console console(platform, kReaderStyle);
  console.SelectWhite();
  console.ClearScreen();
  console.SetUpColors();
  throw ProgramEnd{0, false};
}

}  // namespace lexi
