// Running lxgen through the virtual backend: a script of keys and clicks, then a look at the screen
// and the files it left.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include "generator/generator.hpp"

#include "platform/virtual_platform.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {

// How a run ended: the script ran out while the program waited, or the program ended.
struct GenOutcome {
  bool exhausted = false;
  bool ended = false;
  int status = 0;
};

inline GenOutcome RunGen(VirtualPlatform& platform, const std::string& argument = "") {
  GenOutcome outcome;
  try {
    const ProgramEnd end = RunGenerator(platform, argument);
    outcome.ended = true;
    outcome.status = end.status;
  } catch (const ScriptExhausted&) {
    outcome.exhausted = true;
  } catch (const ProgramEnd& end) {
    outcome.ended = true;
    outcome.status = end.status;
  }
  return outcome;
}

// Answers the colour questions: a colour monitor, colours accepted.
inline VirtualPlatform& AcceptColours(VirtualPlatform& platform) {
  return platform.Type("yy");
}

// Starts lxgen on a new text file (choice 1).
inline VirtualPlatform& OpenNewText(VirtualPlatform& platform, std::string_view name) {
  AcceptColours(platform).Type("1").Type(name).Type("\r");
  return platform;
}

// "Line 1" .. "Line n", each ended by CR LF.
inline std::string NumberedLines(int n, std::string_view prefix = "Line ") {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += prefix;
    text += std::to_string(i);
    text += "\r\n";
  }
  return text;
}

// The column (1-based) where the text stands on the row, 0 when it is not there.
inline int ColumnOf(const TextScreen& screen, int row, std::string_view text) {
  const auto at = screen.Row(row).find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The first row (1-based) holding the text, 0 when none does.
inline int RowOf(const TextScreen& screen, std::string_view text) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.Row(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// The text of a control file for `text_file` of `lines` lines with the links, each
// {line, first column, last column, target}.
inline std::string ControlFileText(std::string_view text_file, int lines,
                                   std::initializer_list<std::array<int, 4>> links) {
  std::string control = std::string(text_file) + "\r\n" + std::to_string(lines) + "\r\n" +
                        std::to_string(links.size()) + "\r\n";
  for (const auto& link : links) {
    for (int value : link) control += std::to_string(value) + "\r\n";
  }
  return control;
}

// lxgen on a new text file doc.txt of numbered lines, the colours accepted; the test adds its
// script and runs it.
struct Editor {
  explicit Editor(int lines, std::string_view prefix = "Line ") {
    dir.Write("doc.txt", NumberedLines(lines, prefix));
    OpenNewText(platform, "doc.txt");
  }
  // Runs until the script is used up, which must happen while lxgen waits.
  const TextScreen& Run() {
    EXPECT_TRUE(RunGen(platform).exhausted);
    return platform.Screen();
  }
  VirtualPlatform& Keys() { return platform; }
  VirtualPlatform& Ext(std::uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) platform.PressExtended(code);
    return platform;
  }

  TempDir dir;
  VirtualPlatform platform;
};

inline constexpr std::string_view kCommandLine =
    "PgUp Home <L>oad <D>isk <Q>uit <J>ump <B>ack <S>earch <M>ark <U>nmark End PgDn";

}  // namespace lexi::testing
