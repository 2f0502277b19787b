// Examination of a new text file and, when a line breaks the rules, its rewrite.
#include <algorithm>
#include <string>
#include <vector>

#include "common/names.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "generator/text_lines.hpp"
#include "generator/text_reformat.hpp"
#include "platform/files.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

// Asks one setting on the current row and moves to the next.
int AskSetting(Console& console, const std::string& question, int default_value) {
  console.Locate(console.Row(), 1);
  const std::string answer = console.Ask(question);
  console.NewLine();
  return ReadSettingAnswer(answer, default_value);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What is wrong with a line, naming it, or "" when it keeps the rules. One finding is enough for
// the author to see why the text is refused; the first rule broken in this order is named.
// A UTF-8 text counts its characters in screen cells and holds no C1 control either.
std::string BrokenRule(std::string_view line, LineEnding ending, std::int32_t number,
                       TextEncoding encoding) {
  const std::string where = "Line " + std::to_string(number);
  if (number == 1 && line.starts_with(kByteOrderMark))
    return where + " begins with a byte-order mark.";
  if (line.size() > static_cast<std::size_t>(kMaxLineLength)) {
    const int columns = TextColumns(line, encoding);
    if (columns > kMaxLineLength)
      return where + " is " + std::to_string(columns) + " characters long (at most 79).";
  }
  if (encoding == TextEncoding::kUtf8) {
    if (const std::optional<char32_t> control = FirstUtf8Control(line)) {
      if (*control == '\t') return where + " holds a tab.";
      return where + " holds the control character " +
             std::to_string(static_cast<std::uint32_t>(*control)) + ".";
    }
  }
  for (char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\t') return where + " holds a tab.";
    if (code < 32 && code != 12) {
      return where + " holds the control character " + std::to_string(code) + ".";
    }
  }
  switch (ending) {
    case LineEnding::kLf:
      return where + " ends with LF alone instead of CR LF.";
    case LineEnding::kCr:
      return where + " ends with CR alone instead of CR LF.";
    case LineEnding::kNone:
      return where + ", the last, has no CR LF at its end.";
    case LineEnding::kCrLf:
      break;
  }
  return "";
}

void ShowAttention(Console& console, const std::string& name, const std::string& backup,
                   const std::string& problem) {
  console.Locate(4, 1);
  console.PrintCentered("ATTENTION");
  console.NewLine();
  console.PrintCentered("The file " + name + " needs to be modified");
  console.PrintCentered("for Lexitrail Generator to load it.");
  if (!problem.empty()) console.PrintCentered(problem);
  console.Locate(9, 5);
  console.Print("Possible modifications include removing control characters, shortening");
  console.Locate(10, 5);
  console.Print("lines to a maximum of 79 characters, and converting tab characters to");
  console.Locate(11, 5);
  console.Print("a string of spaces. Lexitrail Generator can make these modifications and");
  console.Locate(12, 5);
  console.Print("save your original text file as " + backup + ".");
  console.Locate(14, 1);
}

// The backup's name: upper case as the naming rules have it, except for a file kept under its
// typed name because an upper-case twin exists, whose backup keeps its case too.
std::string BackupName(const std::string& text_name) {
  if (text_name != names::Upper(text_name)) return names::Stem(text_name) + ".BAK";
  return names::ReformatBackup(text_name);
}

}  // namespace

Entry ExamineText(GeneratorState& g) {
  g.FileErrorContext = context::kOpenNewText;
  files::InputFile file(g.TextFileName);
  g.FileErrorContext = context::kNone;
  g.console.ClearScreen();
  g.console.Locate(7, 1);
  g.console.PrintCentered("Examining file. Please wait.");
  g.LineCount = 0;
  TextLines lines(file);
  std::string_view line;
  LineEnding ending;
  // The encoding is known only at the end; until then each rule is checked both ways. UTF-8
  // sequences hold no line ends, so surveying line by line surveys the whole text.
  Utf8Survey survey;
  std::string problem_cp437;
  std::string problem_utf8;
  while (lines.Next(line, ending)) {
    ++g.LineCount;
    const Utf8Survey line_survey = SurveyUtf8(line.data(), line.size(), 0, true);
    if (g.LineCount == 1) {
      survey = line_survey;
    } else {
      survey.Combine(line_survey);
    }
    // Only CR LF lines can be indexed and read back; any other line end is mended by the rewrite.
    if (problem_cp437.empty())
      problem_cp437 = BrokenRule(line, ending, g.LineCount, TextEncoding::kCp437);
    if (problem_utf8.empty() && survey.valid)
      problem_utf8 = BrokenRule(line, ending, g.LineCount, TextEncoding::kUtf8);
    // Settled once the text can no longer be UTF-8, or both ways find the same fault.
    const bool settled = (!survey.valid && !survey.byte_order_mark) ||
                         (!problem_cp437.empty() && problem_cp437 == problem_utf8);
    if (settled && !problem_cp437.empty()) break;
  }
  // The rewrite needs the encoding of the whole text, also after a fault found early.
  while (survey.valid && lines.Next(line, ending))
    survey.Combine(SurveyUtf8(line.data(), line.size(), 0, true));
  g.encoding = survey.Encoding();
  g.text_problem = g.encoding == TextEncoding::kUtf8 ? problem_utf8 : problem_cp437;
  if (!g.text_problem.empty()) return Entry::kOfferReformatting;
  g.window.SetRange(1, g.LineCount);
  return Entry::kLoadText;
}

Entry OfferReformatting(GeneratorState& g) {
  Console& console = g.console;
  g.TextFileName = KeepTypedTwin(g.TextFileName, names::Upper(g.TextFileName));
  const std::string backup = BackupName(g.TextFileName);
  g.platform.Bell();
  console.ClearScreen();
  ShowAttention(console, g.TextFileName, backup, g.text_problem);
  const bool agreed = console.AskYesNo("Do you want Lexitrail Generator to do this");
  console.ClearScreen();
  if (!agreed) {
    console.PrintCentered("Program ending to allow manual reformatting of file.");
    throw ProgramEnd{1, true};
  }
  ReformatSettings& settings = g.reformat;
  settings.tab_width =
      AskSetting(console, "Number of spaces to replace a TAB character with (default=3)", 3);
  settings.left_margin = AskSetting(console, "Number of spaces in left margin (default=0)", 0);
  const int right_default = std::max(1, settings.left_margin);
  settings.right_margin = AskSetting(
      console, "Number of spaces in right margin (default=" + std::to_string(right_default) + ")",
      right_default);
  return Entry::kRewriteText;
}

// The original is copied whole to the backup before anything else, and the new text goes to a
// temporary file that replaces the original only once it is complete: whatever fails, the text is
// readable under its own name or the backup's.
Entry RewriteText(GeneratorState& g) {
  Console& console = g.console;
  const ReformatRules rules = MakeRules(g.reformat);
  console.Locate(12, 1);
  console.PrintCentered("Modifying file.");
  const std::string backup = NewFileName(BackupName(g.TextFileName));
  g.FileErrorContext = context::kRewriteText;
  const std::string original = files::Resolve(g.TextFileName);
  if (files::Resolve(backup) == original) {
    // The backup name is the file's own name: a copy would destroy what it should keep.
    throw files::FileError(files::error::kBadFileName, backup, "backup is the file itself");
  }
  files::Copy(original, backup);
  files::InputFile in(backup);
  files::OutputFile out(original);
  TextLines lines(in);
  std::string_view line;
  LineEnding ending;
  std::vector<std::string> written;
  for (bool first = true; lines.Next(line, ending); first = false) {
    written.clear();
    // A byte-order mark would show as three characters of the PC character set.
    if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    ReformatLine(line, rules, written, g.encoding);
    for (const std::string& piece : written) {
      out.Write(piece);
      out.Write("\r\n");
    }
  }
  out.Commit();
  g.FileErrorContext = context::kNone;
  return Entry::kExamineText;
}

}  // namespace lexi::gen
