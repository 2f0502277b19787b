#include "platform/terminal.hpp"
#include "generator/generator.hpp"

int main(int argc, char** argv) {
  std::string argument;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) argument += ' ';
    argument += argv[i];
  }
  return lexi::RunInTerminal([&](lexi::Platform& platform) { lexi::RunGenerator(platform, argument); });
}
