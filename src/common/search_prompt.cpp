#include "common/search_prompt.hpp"

#include "common/names.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

namespace {

void ShowSearchQuestion(Console& console, std::string_view remembered, const TypedSearch* typed,
                        TextEncoding encoding) {
  console.Machine().MouseHide();
  console.ShowBottomLine("");
  console.Locate(console.BottomRow(), 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  console.Print("Word or phrase to search for");
  const bool utf8 = typed != nullptr && !typed->utf8.empty() &&
                    (encoding == TextEncoding::kUtf8 || typed->beyond_cp437);
  if (!remembered.empty() || utf8) {
    console.Print(" (default=");
    console.SelectMessage();
    // Too long for the row, it wraps as any console line does: the page moves up for it.
    if (!utf8) {
      console.Print(remembered);
    } else if (encoding == TextEncoding::kUtf8) {
      // Upper case as the search compares it: every letter, not only a to z.
      console.PrintUtf8(Utf8Upper(typed->utf8));
    } else {
      console.PrintUtf8(typed->utf8);
    }
    console.SelectPrompt();
    console.Print(")");
  }
  console.Print("? ");
  console.SelectMessage();
}

}  // namespace

std::string AskSearchText(Console& console, std::string_view remembered, TypedSearch* typed,
                          TextEncoding encoding) {
  std::string text(remembered);
  const auto nothing = [&] { return text.empty() && (typed == nullptr || typed->utf8.empty()); };
  do {
    ShowSearchQuestion(console, text, typed, encoding);
    std::string answer = console.ReadLine();
    if (!answer.empty() || console.LastLineBeyondCp437()) {
      text = std::move(answer);
      if (typed != nullptr)
        *typed = TypedSearch{console.LastLineUtf8(), console.LastLineBeyondCp437()};
    }
  } while (nothing());
  return names::Upper(text);
}

}  // namespace lexi
