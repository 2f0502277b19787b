// Reads arbitrary bytes as terminal input: as keys typed (UTF-8 or 8-bit, with function keys from
// curses mixed in), and as the terminal's answers to the start-up queries. Nothing may crash or
// overflow; every key decoded comes from at least one input, and what is kept of the answers as
// typed keys is never longer than what arrived.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_keys.hpp"
#include "platform/terminal_picture.hpp"

namespace {

// Function key names curses hands over, and a few it might that the programs do not know.
constexpr std::string_view kNames[] = {"KEY_UP",        "KEY_NPAGE", "kNXT5", "KEY_F(1)",
                                       "KEY_BACKSPACE", "KEY_F(20)", "",      "kUP5"};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const bool eight_bit_meta = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The byte 0xFF followed by an index stands for a function key between the characters.
  std::vector<lexi::TerminalInput> burst;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && static_cast<unsigned char>(bytes[i]) != 0xFF) continue;
    for (const auto& input : lexi::CharsOfBytes(bytes.substr(start, i - start), utf8))
      burst.push_back(input);
    if (i + 1 < bytes.size()) {
      const auto index = static_cast<unsigned char>(bytes[i + 1]) % std::size(kNames);
      burst.push_back(lexi::TerminalInput::Function(std::string(kNames[index])));
      ++i;
    }
    start = i + 1;
  }
  Check(lexi::DecodeKeys(burst, eight_bit_meta).size() <= burst.size());

  const lexi::PictureSupport support = lexi::ParseTerminalAnswers(bytes);
  Check(support.cell_width >= 0 && support.cell_height >= 0);
  Check(lexi::WithoutTerminalAnswers(bytes).size() <= bytes.size());
  return 0;
}
