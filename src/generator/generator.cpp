#include "generator/generator.hpp"

#include "common/console.hpp"

namespace lexi {

void RunGenerator(Platform& platform, const std::string& command_line) {
  (void)command_line;
  Console console(platform, kGeneratorStyle);
  console.SelectWhite();
  console.ClearScreen();
  console.SetUpColors();
  throw ProgramEnd{0, false};
}

}  // namespace lexi
