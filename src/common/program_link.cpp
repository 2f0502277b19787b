#include "common/program_link.hpp"

#include <algorithm>

#include "common/document_lookup.hpp"
#include "common/names.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"

namespace lexi {

namespace {

// A name made of these characters means the same to the command processor quoted or not.
bool NeedsQuotes(std::string_view name) {
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ',';
    if (!plain) return true;
  }
  return false;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// A script without the execute bit still runs when the shell reads it.
bool IsUnexecutableScript(const std::string& path) {
  return names::EndsWith(names::Upper(path), ".SH") && files::Exists(path) &&
         !files::OwnerMayRun(path);
}

}  // namespace

namespace {

std::string ProgramOf(std::string_view link_word) {
  return std::string(link_word.substr(0, link_word.find(' ')));
}

}  // namespace

bool ProgramFound(std::string_view link_word, std::string_view document_folder) {
  return LocateDocumentFile(ProgramOf(link_word), document_folder).found;
}

ProgramCommand ProgramLinkCommand(std::string_view link_word, std::string_view document_folder) {
  const std::size_t end = link_word.find(' ');
  const std::string program = ProgramOf(link_word);
  const std::string rest(end == std::string_view::npos ? std::string_view{}
                                                       : link_word.substr(end));
  const FoundFile found = LocateDocumentFile(program, document_folder);
  if (!found.found) return {std::string(link_word), ""};
  // The folder exists as it is spelt, so the file's real name keeps it in front.
  const std::string real = files::Resolve(found.Path());
  std::string name = real.substr(found.directory.size());
  if (name.find('/') == std::string::npos) name = "./" + name;
  const std::string shell = IsUnexecutableScript(real) ? "sh " : "";
  return {shell + (NeedsQuotes(name) ? Quoted(name) : name) + rest, found.directory};
}

std::string LinkWordAsWritten(std::string_view line_text, const Link& link) {
  const int first = std::max<int>(link.first_col, 1);
  const int last = std::min<int>(link.last_col, static_cast<int>(line_text.size()));
  if (first > last) return {};
  const std::string_view word = line_text.substr(static_cast<std::size_t>(first - 1),
                                                 static_cast<std::size_t>(last - first + 1));
  const auto begin = word.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(word.substr(begin, word.find_last_not_of(' ') - begin + 1));
}

namespace {

// Asks "Run COMMAND (Y/N)?" with every character of the command in sight: on the bottom line when
// it fits there, otherwise over as many rows above it as it needs (cut every 80 columns, since a
// blank in a command counts as much as a letter). Nothing of a command is ever left out, so what
// Y runs is what was read. A command longer than the whole screen is not run. Any answer but Y
// puts the rows back as they were.
bool AskToRun(Console& console, const std::string& shown, std::string_view page_bottom_line) {
  const std::string question = "Run " + shown + " (Y/N)?";
  const CursorState cursor = console.Screen().Cursor();
  const int bottom = console.BottomRow();
  const auto rows = static_cast<int>((question.size() + kScreenCols - 1) / kScreenCols);
  const TextScreen before = console.Screen();
  auto put_back = [&] {
    // After a change of the window's height the page is drawn anew at the new height instead.
    if (console.BottomRow() != bottom && console.RedrawPage()) return;
    console.Screen().CopyRows(before, bottom - rows + 1, bottom - 1);
    console.ShowBottomLine(page_bottom_line);
    console.Locate(cursor.row, cursor.col);
    console.ShowCursor(cursor.visible);
  };
  if (rows > bottom) {
    console.WaitForSpace("The command is too long to be shown, so it is not run. ");
    put_back();
    return false;
  }
  if (rows == 1) {
    console.ShowBottomLine(question);
  } else {
    console.ShowCursor(false);
    console.SelectMessage();
    console.Screen().Scroll(0, false, bottom - rows + 1, 1, bottom, kScreenCols,
                            console.CurrentAttribute());
    for (int row = 0; row < rows; ++row) {
      console.Locate(bottom - rows + 1 + row, 1);
      console.Print(std::string_view(question).substr(static_cast<std::size_t>(row) * kScreenCols,
                                                      kScreenCols));
    }
    console.SetBottomLineRows(rows);  // a change of height keeps all of them at the bottom
    console.SelectNormal();
  }
  const Key key = console.Machine().ReadKey();
  if (key.IsChar('Y') || key.IsChar('y')) return true;
  put_back();
  return false;
}

}  // namespace

bool RunProgramLink(Console& console, std::string_view line_text, const Link& link,
                    std::string_view page_bottom_line, std::string_view document_folder,
                    TextEncoding encoding) {
  const ProgramCommand command =
      ProgramLinkCommand(LinkWordAsWritten(line_text, link), document_folder);
  if (!platform::ProgramLinksRunUnasked()) {
    const std::string shown =
        encoding == TextEncoding::kUtf8 ? ShownInCp437(command.line) : command.line;
    if (!AskToRun(console, shown, page_bottom_line)) return false;
  }
  console.ClearScreen();
  console.Machine().RunCommand(command.line, command.directory);
  return true;
}

}  // namespace lexi
