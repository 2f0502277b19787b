#include "common/page/page_session.hpp"

#include "common/document_lookup.hpp"
#include "common/link_words.hpp"
#include "common/page/key_table.hpp"
#include "common/program_link.hpp"
#include "common/text_rows.hpp"

namespace lexi {

namespace {

// The letter commands of both programs that the page carries out itself.
enum class LinkCommand { kJump, kBack };
const KeyRow<LinkCommand> kLinkKeys[] = {
    {LetterKeys('J'), LinkCommand::kJump},
    {LetterKeys('B'), LinkCommand::kBack},
};

std::optional<LinkCommand> LinkCommandForKey(Key key) {
  const KeyRow<LinkCommand>* row = FindKey<LinkCommand>(kLinkKeys, key);
  if (row == nullptr) return std::nullopt;
  return row->command;
}

}  // namespace

std::string_view PageDocument::LineText(std::int32_t line) const {
  if (window == nullptr || !window->Holds(line)) return {};
  return window->Line(line);
}

void PageProgram::DrawRow(Console& console, int row, std::int32_t line) {
  const PageDocument doc = ShownDocument();
  DrawTextRow(console, row, line, doc.LineText(line), doc.links, doc.encoding);
}

bool PageProgram::TakeInput(const PageInput&) {
  return true;
}

PageSession::PageSession(Console& console, PageProgram& program, const PageTable& table)
    : console_(console), program_(program), table_(table) {
  console_.SetBackDepthSource(back_.DepthSource());
}

PageStep PageSession::Run(PageEntry entry) {
  switch (entry) {
    case PageEntry::kShowFirstPage:
      view.TopOffset = 0;
      return PageEntry::kShowPage;
    case PageEntry::kShowPage:
      view.CursorCol = 1;
      return PageEntry::kRedrawScreen;
    case PageEntry::kRedrawScreen:
      StartRedraw(console_, view);
      return PageEntry::kDrawRows;
    case PageEntry::kDrawRows:
      DrawRows();
      return PageEntry::kPlaceCursor;
    case PageEntry::kPlaceCursor:
      PlaceBlockCursor(console_, view);
      return PageEntry::kWaitForCommand;
    case PageEntry::kWaitForCommand:
      return WaitForCommand();
    case PageEntry::kShowPicture:
      return ShowPicture();
  }
  return PageEntry::kWaitForCommand;
}

PageEntry PageSession::Move(PageMove move) {
  return MovePage(console_, view, program_.ShownDocument().text, move);
}

PageEntry PageSession::Jump(JumpSource source) {
  const PageDocument doc = program_.ShownDocument();
  if (doc.links.empty()) return PageEntry::kWaitForCommand;
  const auto k = LinkAtCursor(view, doc.links);
  if (!k) {
    if (source == JumpSource::kMouse) return PageEntry::kWaitForCommand;
    return Refuse("The cursor is not on a link word. ");
  }
  const Link& link = doc.links[*k];
  const std::string_view line_text = doc.LineText(link.line);
  const Link in_bytes = InBytes(link, line_text, doc.encoding);
  const std::string word = LinkWord(line_text, in_bytes);
  switch (KindOfLink(link, word)) {
    case LinkKind::kPicture:
      picture_ = word;
      return PageEntry::kShowPicture;
    case LinkKind::kProgram:
      return RunProgramLink(console_, line_text, in_bytes, program_.CommandLine(), doc.folder,
                            doc.encoding)
                 ? PageEntry::kShowPage
                 : PageEntry::kWaitForCommand;
    case LinkKind::kPage:
      break;
  }
  // A damaged control file may lead anywhere; a page outside the document is refused.
  if (link.target < 0 || link.target >= doc.text.line_count) {
    return Refuse("This link leads outside the document. ");
  }
  back_.Push(view.TopOffset);
  view.TopOffset = link.target;
  return PageEntry::kShowPage;
}

PageEntry PageSession::Back() {
  const auto top_offset = back_.Pop();
  if (!top_offset) return PageEntry::kWaitForCommand;
  view.TopOffset = *top_offset;
  return PageEntry::kShowPage;
}

PageStep PageSession::WaitForCommand() {
  if (rows_unread_) {
    // The page was drawn anew for a change of height with rows the window did not hold.
    rows_unread_ = false;
    FitPageToScreen(console_, view, program_.ShownDocument().text);
    return PageEntry::kDrawRows;
  }
  const PageInput input = WaitForPageInput(
      console_.Machine(), held_keys_, view, mouse_present, table_.click_cell, [this](Key key) {
        return PageMoveForKey(key) || LinkCommandForKey(key) || program_.HasCommand(key);
      });
  if (!program_.TakeInput(input)) return PageEntry::kShowPage;
  switch (input.kind) {
    case PageInput::Kind::kResized:
      FitPageToScreen(console_, view, program_.ShownDocument().text);
      return PageEntry::kDrawRows;
    case PageInput::Kind::kClick:
      return ActOnClick(input.click);
    case PageInput::Kind::kKey:
      break;
  }
  return ActOnKey(input.key);
}

PageStep PageSession::ActOnKey(Key key) {
  if (const auto move = PageMoveForKey(key)) return Move(*move);
  if (const auto link = LinkCommandForKey(key)) {
    return *link == LinkCommand::kJump ? Jump(JumpSource::kKeyboard) : Back();
  }
  if (!program_.HasCommand(key)) return PageEntry::kWaitForCommand;
  return PageStep(key);
}

PageStep PageSession::ActOnClick(const PageClick& click) {
  switch (click.kind) {
    case PageClick::Kind::kNothing:
      return PageEntry::kWaitForCommand;
    case PageClick::Kind::kMove:
      return Move(click.move);
    case PageClick::Kind::kBottomLine:
      return ActOnBottomLine(click);
    case PageClick::Kind::kText:
      break;
  }
  if (click.buttons == button::kRight) return Back();
  if (click.buttons != button::kLeft) return PageEntry::kWaitForCommand;
  // The cursor goes to the clicked cell, and stays there when no link word lies under it.
  view.CursorRow = click.row;
  view.CursorCol = click.col;
  console_.Locate(click.row, click.col);
  console_.ShowCursor(true);
  return Jump(JumpSource::kMouse);
}

PageStep PageSession::ActOnBottomLine(const PageClick& click) {
  // Each item of the command line acts as its key; a note in its place has none.
  if (click.buttons != button::kLeft || note_shown_) return PageEntry::kWaitForCommand;
  const std::string_view line = program_.CommandLine();
  const auto key =
      BottomItemKey(line, console_.BottomColumn(static_cast<int>(line.size())), click.col);
  return key ? ActOnKey(*key) : PageStep(PageEntry::kWaitForCommand);
}

void PageSession::DrawRows() {
  const PageDocument doc = program_.ShownDocument();
  if (RowsLeaveWindow(view, *doc.window, doc.text.line_count) && !program_.RefillWindow()) {
    StartRedraw(console_, view);  // blank rows rather than text from somewhere else
  }
  // A note takes the command line's place once, on the next whole page.
  const bool whole_page = view.FirstRow == 1 && view.LastRow == view.Rows;
  DrawPendingRows(console_, view, doc.text,
                  bottom_note.empty() ? program_.CommandLine() : std::string_view(bottom_note),
                  [this](int row, std::int32_t line) { program_.DrawRow(console_, row, line); });
  if (whole_page) {
    note_shown_ = !bottom_note.empty();
    bottom_note.clear();
  } else if (note_shown_) {
    // The page moved on under the note: the command line is back.
    console_.ShowBottomLine(program_.CommandLine());
    note_shown_ = false;
  }
  console_.SetPageRedraw([this] { DrawForNewHeight(); });
}

void PageSession::DrawForNewHeight() {
  // This runs inside whatever wait saw the change, which cannot stop for a message or a file step:
  // rows the window does not hold stay blank until the next wait for a command reads them.
  const PageDocument doc = program_.ShownDocument();
  FitPageToScreen(console_, view, doc.text);
  if (RowsLeaveWindow(view, *doc.window, doc.text.line_count)) rows_unread_ = true;
  DrawPendingRows(console_, view, doc.text, program_.CommandLine(),
                  [this](int row, std::int32_t line) { program_.DrawRow(console_, row, line); });
  PlaceBlockCursor(console_, view);
}

PageEntry PageSession::ShowPicture() {
  if (mouse_present) console_.Machine().MouseHide();
  const FoundFile picture = LocateDocumentFile(picture_, program_.ShownDocument().folder);
  table_.show_picture(console_, picture.name, picture.directory);
  return PageEntry::kShowPage;
}

PageEntry PageSession::Refuse(std::string_view message) {
  console_.WaitForSpace(message);
  console_.ShowBottomLine(program_.CommandLine());
  note_shown_ = false;
  console_.Locate(view.CursorRow, view.CursorCol);
  console_.ShowCursor(true);
  return PageEntry::kWaitForCommand;
}

}  // namespace lexi
