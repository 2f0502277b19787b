// Examination of a new text file and, when a line breaks the rules, its rewrite.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/eight_bit_text.hpp"
#include "common/line_source.hpp"
#include "common/names.hpp"
#include "common/problem.hpp"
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

// What is wrong with a line, or nothing when it keeps the rules. One finding is enough for the
// author to see why the text is refused; the first rule broken in this order is named. A UTF-8
// text counts its characters in screen cells and holds no C1 control or byte that is not UTF-8
// either.
std::optional<Problem> BrokenRule(std::string_view line, LineEnding ending, std::int32_t number,
                                  TextEncoding encoding) {
  Problem problem;
  problem.line = number;
  if (number == 1 && line.starts_with(kByteOrderMark)) {
    problem.kind = ProblemKind::kByteOrderMark;
    return problem;
  }
  if (const std::optional<LineFault> fault = FirstLineFault(line, encoding)) {
    NoteFault(problem, *fault);
    return problem;
  }
  if (ending == LineEnding::kCrLf) return std::nullopt;
  problem.value = static_cast<std::int64_t>(ending);
  problem.kind = ProblemKind::kLineEnd;
  return problem;
}

// The attention screen's sentence for the first broken rule. Bytes that are not UTF-8 in a UTF-8
// text are few (else the text would be code page 437), and each line that holds one is named.
struct StrayLines {
  static constexpr std::size_t kNamed = 8;  // as many as the row holds
  std::vector<std::int32_t> first;          // the first kNamed lines
  std::int64_t count = 0;
};

std::string ProblemOnScreen(const Problem& problem, const StrayLines& stray_lines) {
  if (problem.kind != ProblemKind::kNotUtf8 || stray_lines.count < 2) {
    return ProblemSentence(problem);
  }
  std::string sentence = "Lines ";
  const std::size_t named = stray_lines.first.size();
  const bool all = static_cast<std::int64_t>(named) == stray_lines.count;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) sentence += i + 1 == named && all ? " and " : ", ";
    sentence += std::to_string(stray_lines.first[i]);
  }
  if (!all)
    sentence +=
        " and " + std::to_string(stray_lines.count - static_cast<std::int64_t>(named)) + " more";
  return sentence + " hold bytes that are not UTF-8.";
}

// One reading of a code page 437 text, shared out over the cores, that proves it keeps every rule
// and builds its line index on the way, so that loading need not read it again: no control byte
// but the CR LF pairs and form feeds, no line longer than 79 characters, CR LF after the last
// line, no byte-order mark. False as soon as a rule may be broken, or when the text reads as
// UTF-8; the line-by-line examination then decides and names the first broken rule. (An empty
// text is left to it too.) `beyond_ascii`: the text holds a byte beyond ASCII.
bool IndexTextKeepingRules(const files::InputFile& file, LineIndex& index, std::int32_t& lines,
                           bool& beyond_ascii) {
  const std::int64_t size = file.Size();
  if (size == 0) return false;
  ReadingPlan plan;
  plan.count_controls = true;
  plan.survey_encoding = true;
  ChunkReader chunks(file, false, plan);
  Utf8Survey survey;
  index.Clear();
  std::int64_t controls = 0;
  std::int64_t ends = 0;
  std::int64_t last_end = -1;   // the line feed that ended the last line seen
  std::int64_t line_start = 0;  // of the line after it
  constexpr std::int64_t kLongestStep = kMaxLineLength + 2;  // from line feed to line feed
  while (const ChunkReader::Chunk* chunk = chunks.Next()) {
    const char* const bytes = chunk->Bytes();
    if (chunk->start == 0 && chunk->size >= kByteOrderMark.size() &&
        std::memcmp(bytes, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
      return false;
    }
    if (chunk->start == 0) {
      survey = chunk->utf8;
    } else {
      survey.Combine(chunk->utf8);
    }
    const LineEnds& found = chunk->ends;
    controls += static_cast<std::int64_t>(chunk->controls);
    ends += static_cast<std::int64_t>(found.size());
    // Every CR LF pair counts two control bytes; one more is a CR whose line feed opens the next
    // chunk. Anything beyond that is a control character or a lone CR or LF.
    if (controls > 2 * ends + 1 || ends > INT32_MAX) return false;
    if (found.empty()) continue;
    if (index.Size() == 0) {
      // Room for the lines the text holds if the rest is like the start, to grow the index once.
      const double per_byte = static_cast<double>(found.size()) / static_cast<double>(chunk->size);
      index.Reserve(static_cast<std::size_t>(per_byte * static_cast<double>(size) * 1.1) + 1024);
    }
    // The steps within the chunk were measured where it was read; the one into it is left.
    if (chunk->start + found[0] - last_end > kLongestStep || chunk->longest_step > kLongestStep) {
      return false;
    }
    last_end = chunk->start + found.back();
    // As the reader indexes: the line that started before this chunk's first line end, then the
    // lines that start after each of its line ends but the last.
    index.Add(line_start);
    const std::size_t more = found.size() - 1;
    const std::int64_t after = chunk->start + 1;
    if (more > 0) {
      const std::int64_t first = after + found[0];
      const std::int64_t last = after + found[more - 1];
      if ((first >> 32) == (last >> 32)) {
        index.AddLowRun(first >> 32, found.data(), more, static_cast<std::uint32_t>(after));
      } else {
        for (std::size_t i = 0; i < more; ++i) index.Add(after + found[i]);
      }
    }
    line_start = after + found.back();
  }
  if (controls != 2 * ends || last_end != size - 1) return false;
  // The rules are counted in bytes here, as a code page 437 text has them; a UTF-8 text counts
  // cells and forbids more controls, which the line-by-line examination knows.
  if (survey.Encoding() != TextEncoding::kCp437) return false;
  lines = static_cast<std::int32_t>(ends);
  beyond_ascii = survey.stray > 0 || survey.multibyte > 0;
  return true;
}

// Weighs the lines of a text that keeps the rules until the vote has enough.
EightBitVote VoteOnLines(files::InputFile& file) {
  EightBitVote vote;
  BlockLineReader lines(file, false);
  std::int64_t number = 0;
  lines.ForEachLine([&](std::string_view line, std::int64_t) {
    vote.Line(line, ++number);
    return !vote.Enough();
  });
  return vote;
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

// The original is kept as the backup before anything else, and the new text goes to a temporary
// file that replaces the original only once it is complete: whatever fails, the text is readable
// under its own name or the backup's. `write(in, out)` writes the new text from the original.
template <typename Write>
void RewriteThroughBackup(GeneratorState& g, Write write) {
  const std::string backup = NewFileName(BackupName(g.TextFileName));
  g.FileErrorContext = context::kRewriteText;
  const std::string original = files::Resolve(g.TextFileName);
  if (files::Resolve(backup) == original) {
    // The backup name is the file's own name: a copy would destroy what it should keep.
    throw files::FileError(files::error::kBadFileName, backup, "backup is the file itself");
  }
  // The backup comes first, as a second name of the original where the file system allows (no
  // copying); the original is then replaced by the complete new text, never written part-way.
  files::OutputFile out;
  out.Create(original, backup);
  files::InputFile in(original);
  write(in, out);
  out.Commit();
  g.FileErrorContext = context::kNone;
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
  g.text_indexed = false;
  std::int32_t indexed_lines = 0;
  bool beyond_ascii = false;
  // Taken before the reading: a change made while it runs makes loading read the text again.
  const auto examined_time = files::ModifiedTime(g.TextFileName);
  if (IndexTextKeepingRules(file, g.index, indexed_lines, beyond_ascii)) {
    // The window is filled as loading fills it, from the index just built.
    g.LineCount = indexed_lines;
    g.encoding = TextEncoding::kCp437;
    g.window.SetEncoding(TextEncoding::kCp437);
    g.window.EmptySlots();
    g.window.SetRange(1, std::min(g.LineCount, kWindowLines));
    g.window.Fill(file, g.index, false);
    g.text_indexed = true;
    g.indexed_text = g.TextFileName;
    g.indexed_text_time = examined_time;
    g.text_problem.clear();
    if (beyond_ascii && g.kept_eight_bit != names::Upper(g.TextFileName)) {
      files::InputFile again(g.TextFileName);
      const EightBitVote vote = VoteOnLines(again);
      if (vote.LikelyLatin1()) {
        g.latin1_vote = vote;
        return Entry::kOfferConversion;
      }
    }
    return Entry::kOfferRecovery;
  }
  TextLines lines(file);
  std::string_view line;
  LineEnding ending;
  // The encoding is known only at the end; until then each rule is checked both ways. UTF-8
  // sequences hold no line ends, so surveying line by line surveys the whole text.
  Utf8Survey survey;
  StrayLines stray_lines;
  EightBitVote vote;
  const auto survey_line = [&](std::string_view text, std::int32_t number) {
    const Utf8Survey line_survey = SurveyUtf8(text.data(), text.size(), 0, true);
    if (number == 1) {
      survey = line_survey;
    } else {
      survey.Combine(line_survey);
    }
    if (!line_survey.Valid()) {
      ++stray_lines.count;
      if (stray_lines.first.size() < StrayLines::kNamed) stray_lines.first.push_back(number);
    }
    if (!vote.Enough()) vote.Line(text, number);
  };
  std::optional<Problem> problem_cp437;
  std::optional<Problem> problem_utf8;
  while (lines.Next(line, ending)) {
    ++g.LineCount;
    survey_line(line, g.LineCount);
    // Only CR LF lines can be indexed and read back; any other line end is mended by the rewrite.
    if (!problem_cp437) problem_cp437 = BrokenRule(line, ending, g.LineCount, TextEncoding::kCp437);
    if (!problem_utf8 && survey.MayBeUtf8())
      problem_utf8 = BrokenRule(line, ending, g.LineCount, TextEncoding::kUtf8);
    // Settled once the text can no longer be UTF-8, or both ways find the same fault.
    const bool settled = !survey.MayBeUtf8() || (problem_cp437 && problem_cp437 == problem_utf8);
    if (settled && problem_cp437) break;
  }
  // The rewrite needs the encoding of the whole text, also after a fault found early, and the
  // lines that hold a byte that is not UTF-8 are all named.
  for (std::int32_t number = g.LineCount + 1;
       !(survey.Settled() && vote.Enough()) && lines.Next(line, ending); ++number) {
    survey_line(line, number);
  }
  g.encoding = survey.Encoding();
  const std::optional<Problem>& problem =
      g.encoding == TextEncoding::kUtf8 ? problem_utf8 : problem_cp437;
  g.text_problem = problem ? ProblemOnScreen(*problem, stray_lines) : "";
  if (g.encoding == TextEncoding::kCp437 && vote.LikelyLatin1() &&
      g.kept_eight_bit != names::Upper(g.TextFileName)) {
    g.latin1_vote = vote;
    return Entry::kOfferConversion;
  }
  if (!g.text_problem.empty()) return Entry::kOfferReformatting;
  g.window.SetRange(1, g.LineCount);
  return Entry::kOfferRecovery;
}

// The examination found a text that reads as Latin-1 or Windows-1252 rather than as the PC's
// character set. Converted to UTF-8, its letters stay what its author typed; left as it is, it is
// taken as code page 437, as before.
Entry OfferConversion(GeneratorState& g) {
  Console& console = g.console;
  const EightBitVote& vote = *g.latin1_vote;
  // Named as the reformatting names it, the backup too.
  g.TextFileName = KeepTypedTwin(g.TextFileName, names::Upper(g.TextFileName));
  const std::string backup = BackupName(g.TextFileName);
  g.platform.Bell();
  console.ClearScreen();
  console.Locate(4, 1);
  console.PrintCentered("ATTENTION");
  console.NewLine();
  console.PrintCentered("The file " + g.TextFileName + " looks like Latin-1 or Windows-1252 text,");
  console.PrintCentered("not the PC character set: line " + std::to_string(vote.EvidenceLine()) +
                        " would show \"" + vote.EvidenceWord() + "\".");
  console.Locate(10, 5);
  console.Print("Lexitrail Generator can convert it to UTF-8, which keeps its accented");
  console.Locate(11, 5);
  console.Print("letters, and save your original text file as " + backup + ".");
  console.Locate(13, 1);
  const bool agreed = console.AskYesNo("Do you want Lexitrail Generator to do this");
  console.ClearScreen();
  if (!agreed) {
    g.kept_eight_bit = names::Upper(g.TextFileName);
    if (!g.text_problem.empty()) return Entry::kOfferReformatting;
    g.window.SetRange(1, g.LineCount);
    return Entry::kOfferRecovery;
  }
  if (g.text_problem.empty()) return Entry::kConvertText;
  // The rewrite converts it too, so that the one backup is the original.
  g.convert_latin1 = true;
  return Entry::kOfferReformatting;
}

// The text read as Windows-1252 and written as UTF-8, the original kept as the backup first, as
// the rewrite keeps it; the examination then starts again on the UTF-8 text.
Entry ConvertText(GeneratorState& g) {
  g.console.Locate(12, 1);
  g.console.PrintCentered("Converting file.");
  g.text_indexed = false;
  RewriteThroughBackup(g, [](files::InputFile& in, files::OutputFile& out) {
    std::string bytes(std::size_t{1} << 20, '\0');
    while (const std::size_t got = in.Read(bytes.data(), bytes.size()))
      out.Write(Windows1252ToUtf8(std::string_view(bytes).substr(0, got)));
  });
  return Entry::kExamineText;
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
    g.convert_latin1 = false;
    console.PrintCentered("Program ending to allow manual reformatting of file.");
    return Entry::kAbort;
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

// The text with the author's reformatting settings, through the backup.
Entry RewriteText(GeneratorState& g) {
  Console& console = g.console;
  const ReformatRules rules = MakeRules(g.reformat);
  console.Locate(12, 1);
  console.PrintCentered("Modifying file.");
  const bool convert = g.convert_latin1;
  const TextEncoding encoding = convert ? TextEncoding::kUtf8 : g.encoding;
  g.convert_latin1 = false;
  RewriteThroughBackup(g, [&](files::InputFile& in, files::OutputFile& out) {
    TextLines lines(in);
    std::string_view line;
    LineEnding ending;
    std::string written;
    constexpr std::size_t kWriteAt = std::size_t{1} << 20;
    for (bool first = true; lines.Next(line, ending); first = false) {
      // A byte-order mark would show as three characters of the PC character set.
      if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
      if (convert) {
        AppendReformatted(Windows1252ToUtf8(line), rules, written, encoding);
      } else {
        AppendReformatted(line, rules, written, encoding);
      }
      if (written.size() >= kWriteAt) {
        out.Write(written);
        written.clear();
      }
    }
    out.Write(written);
  });
  return Entry::kExamineText;
}

}  // namespace lexi::gen
