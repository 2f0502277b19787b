// The page session both programs run: the page's entry points as states of the program's
// dispatcher loop, the wait for a command, the clicks, the Jump command and the back chain. The
// reader's page and the generator's editor are this one session; where they differ, the program's
// PageTable says how, and the program answers the session's few questions about what it shows
// (PageProgram). The programs' own commands (load, search, print, mark, save, quit...) stay in
// their key tables; the session hands them the keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"
#include "common/line_source.hpp"
#include "common/page/back_stack.hpp"
#include "common/page/held_keys.hpp"
#include "common/page/page_input.hpp"
#include "common/page/page_view.hpp"
#include "common/text_encoding.hpp"
#include "platform/platform.hpp"

namespace lexi {

// The document as the page shows it: a view the program makes of its own state.
struct PageDocument {
  PageText text;                       // its length and sections
  const LineWindow* window = nullptr;  // the lines held in memory
  std::span<const Link> links;
  TextEncoding encoding = TextEncoding::kCp437;
  std::string_view folder;  // where the files its link words name are looked for

  // The text of a held line; empty for a line the window does not hold.
  std::string_view LineText(std::int32_t line) const;
};

// What the session asks of the program whose page it shows.
class PageProgram {
 public:
  virtual PageDocument ShownDocument() const = 0;
  // The bottom line under a whole page, which a refused command puts back.
  virtual std::string_view CommandLine() const = 0;
  // Reads the window again around the page, for rows it does not hold. False when the text could
  // not be read as loaded (the program has said so): the page is then drawn anew, its rows blank.
  virtual bool RefillWindow() = 0;
  // Draws text row `row` with line `line` and its link words.
  virtual void DrawRow(Console& console, int row, std::int32_t line);
  // True when the key starts one of the program's own commands.
  virtual bool HasCommand(Key key) const = 0;
  // Sees each input before the page acts on it. False drops the input and draws the page anew: the
  // program showed something over it meanwhile.
  virtual bool TakeInput(const PageInput& input);

 protected:
  ~PageProgram() = default;
};

// How one program's page differs from the other's, as data.
struct PageTable {
  // Where a click acts: where the button went down (reader) or came up (generator).
  ClickCell click_cell;
  // Shows the picture a link word names until a key or a button, with the program's own messages
  // for a picture that cannot be shown, and brings the text screen back.
  void (*show_picture)(Console& console, const std::string& name, const std::string& directory);
};

// Where a step of the session goes on: an entry of the page, or one of the program's own commands
// (the key that starts it).
struct PageStep {
  PageStep(PageEntry entry) : next(entry) {}  // NOLINT(google-explicit-constructor)
  explicit PageStep(Key key) : command(key) {}

  PageEntry next = PageEntry::kWaitForCommand;
  std::optional<Key> command;
};

enum class JumpSource { kKeyboard, kMouse };

class PageSession {
 public:
  PageSession(Console& console, PageProgram& program, const PageTable& table);
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // Runs one entry of the page.
  PageStep Run(PageEntry entry);

  // The commands the page carries out itself.
  PageEntry Move(PageMove move);
  // Follows the first link whose word covers the cursor: a picture, a program run through the
  // command processor, or a page of the document, remembered on the back chain. From the
  // keyboard, a cursor on no link word and a link that leads outside the document are told so;
  // after a click on no link word nothing is shown.
  PageEntry Jump(JumpSource source);
  // Back to the page shown before the most recent followed link.
  PageEntry Back();
  // Starts a document anew: nothing to go back to.
  void ForgetPages() { back_.Clear(); }
  std::int32_t BackDepth() const { return back_.Depth(); }

  PageView view;
  bool mouse_present = false;
  // Shown once in place of the command line, on the next whole page.
  std::string bottom_note;

 private:
  PageStep WaitForCommand();
  // A key the page or the program has a command for; other keys do nothing.
  PageStep ActOnKey(Key key);
  PageStep ActOnClick(const PageClick& click);
  PageStep ActOnBottomLine(const PageClick& click);
  void DrawRows();
  // The page drawn where it stands for the screen's new height, with the cursor on its text cell:
  // the console calls this when the window changes its height under the page or over a question.
  void DrawForNewHeight();
  PageEntry ShowPicture();
  // Shows the message, waits for the space bar, then puts the command line and the cursor back.
  PageEntry Refuse(std::string_view message);

  Console& console_;
  PageProgram& program_;
  const PageTable& table_;
  BackStack back_;
  HeldKeys held_keys_;        // typed while a mouse button was held
  std::string picture_;       // the picture a followed link names, for kShowPicture
  bool note_shown_ = false;   // the bottom line shows bottom_note, not the command line
  bool rows_unread_ = false;  // drawn for a new height without lines the window lacked
};

// A program's names for the page's entries, in the order of PageEntry: the way between its
// dispatcher's entries and the session's.
template <typename Entry>
struct PageEntryNames {
  std::array<Entry, kPageEntryCount> names;

  Entry Of(PageEntry entry) const { return names[static_cast<std::size_t>(entry)]; }
  std::optional<PageEntry> Find(Entry entry) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == entry) return static_cast<PageEntry>(i);
    }
    return std::nullopt;
  }
};

}  // namespace lexi
