#include "common/search_prompt.hpp"

#include <algorithm>

#include "common/names.hpp"

namespace lexi {

namespace {

// `utf8`, when not empty, is the remembered text with the characters code page 437 lacks.
void ShowSearchQuestion(Console& console, std::string_view remembered, std::string_view utf8,
                        const SearchPromptStyle& style) {
  console.Machine().MouseHide();
  console.ShowBottomLine("");
  console.Locate(console.BottomRow(), 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  console.Print("Word or phrase to search for");
  if (!remembered.empty() || !utf8.empty()) {
    console.Print(" (default=");
    console.SelectMessage();
    if (utf8.empty()) {
      console.Print(remembered.substr(0, style.longest_default_shown));
    } else {
      console.PrintUtf8(utf8, style.longest_default_shown);
    }
    console.SelectPrompt();
    console.Print(")");
  }
  console.Print("? ");
  console.SelectMessage();
}

}  // namespace

std::string AskSearchText(Console& console, std::string_view remembered,
                          const SearchPromptStyle& style, TypedSearch* typed_search) {
  std::string text(remembered);
  const auto nothing = [&] {
    return text.empty() && (typed_search == nullptr || typed_search->utf8.empty());
  };
  do {
    const bool beyond = typed_search != nullptr && typed_search->beyond_cp437;
    ShowSearchQuestion(console, text, beyond ? typed_search->utf8 : std::string_view(), style);
    // Within the line the answer cannot wrap onto a new row and scroll the page away.
    const int room = style.answer_within_line ? std::max(1, kScreenCols - console.Col()) : 0;
    std::string typed = console.ReadLine(room);
    if (!typed.empty() || console.LastLineBeyondCp437()) {
      text = std::move(typed);
      if (typed_search != nullptr)
        *typed_search = TypedSearch{console.LastLineUtf8(), console.LastLineBeyondCp437()};
    }
  } while (nothing());
  return names::Upper(text);
}

}  // namespace lexi
