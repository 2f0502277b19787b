// The commands run the editor's own file steps (reading the control file and the text, writing
// the encoded text file, converting one back) without a screen: each step returns what it came
// to, and its problems are printed as FILE:LINE:COLUMN: message.
#include "generator/cli.hpp"

#include <cstdio>

#include "common/cli_arguments.hpp"
#include "common/document_lookup.hpp"
#include "common/names.hpp"
#include "common/text_snapshot.hpp"
#include "generator/cli_check.hpp"
#include "generator/file_steps.hpp"
#include "generator/relink_command.hpp"
#include "generator/web_edition.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

constexpr std::string_view kProgram = "lxgen";

int Fail(const Problems& problems) {
  cli::ReportProblems(problems, stderr);
  return cli::kProblems;
}

Problem Missing(const std::string& name) {
  Problem problem;
  problem.file = name;
  problem.kind = ProblemKind::kFileMissing;
  return problem;
}

bool ExactlyOne(const cli::Arguments& arguments, std::string_view usage, int& status) {
  if (arguments.operands.size() == 1) return true;
  status = cli::UsageError(
      kProgram, arguments.operands.empty() ? "missing file name" : "too many file names", usage);
  return false;
}

}  // namespace

int CheckCommand(const std::string& document) {
  const Problems problems = CheckDocument(document);
  for (const Problem& problem : problems) cli::Report(FormatProblem(problem));
  return problems.empty() ? cli::kSuccess : cli::kProblems;
}

// As D then Y in the editor: the document is read as the editor opens it (the same refusals and
// warnings), and the encoded text file is written by the editor's own step.
int EncodeCommand(const std::string& document) {
  const std::string control_name = ControlFileOf(document);
  if (!files::Exists(control_name)) return Fail({Missing(control_name)});
  const ControlStep control = ReadControlStep(control_name);
  if (!control.Usable()) return Fail(control.problems);
  const ControlFile& doc = control.reading.control;
  const FoundFile found = LocateDocumentFile(doc.text_file_name, DocumentFolder(control_name));
  if (!found.found) {
    Problem missing;
    missing.file = control_name;
    missing.line = 1;
    missing.kind = ProblemKind::kTextMissing;
    missing.text = doc.text_file_name;
    return Fail({missing});
  }
  const std::string text_path = found.Path();
  const files::ExactNames own_names = KeepOwnNamesExact(control_name, text_path);
  // Links saved on another version of the text would be encoded on other words.
  try {
    if (StandAgainstSnapshot(control_name, files::ReadWholeFile(control_name), text_path)
            .standing == TextStanding::kTextChanged) {
      Problem changed;
      changed.file = files::Resolve(text_path);
      changed.kind = ProblemKind::kTextEditedSinceLinks;
      changed.text = control_name;
      return Fail({changed});
    }
  } catch (const files::FileError& error) {
    return Fail({FileProblem(error, text_path)});
  }
  Problems problems;
  TextReading reading;
  try {
    files::InputFile file(text_path);
    LineIndex index;
    LineWindow window(1, false);
    reading = ReadDocumentText(file, {control_name, files::Resolve(text_path)}, doc.line_count,
                               doc.links, index, window);
  } catch (const files::FileError& error) {
    return Fail({FileProblem(error, text_path)});
  }
  if (reading.refusal) return Fail({*reading.refusal});
  // The editor warns and goes on; so does the command, and says so in its status.
  if (reading.stale) problems.push_back(*reading.stale);
  const StepResult written = WriteEncodedText(text_path, names::EncodedAtSave(control_name),
                                              doc.links, doc.line_count, reading.encoding);
  problems.insert(problems.end(), written.problems.begin(), written.problems.end());
  return problems.empty() ? cli::kSuccess : Fail(problems);
}

// As choice 3 of the menu, but a conversion that would replace work the encoded text file lacks
// is refused unless `force` says otherwise.
int DecodeCommand(const std::string& encoded, bool force, bool outside) {
  const DecodePlan plan = PlanDecode(encoded);
  if (!plan.problems.empty()) return Fail(plan.problems);
  if (!plan.outside.empty() && !outside) {
    Problem problem;
    problem.file = files::Resolve(plan.control);
    problem.line = 1;
    problem.kind = ProblemKind::kOutsideFolder;
    problem.text = plan.outside;
    return Fail({problem});
  }
  ConversionResult result;
  try {
    result = ConvertEncodedText(ConversionFilesOf(plan), [force] { return force; });
  } catch (const files::FileError& error) {
    return Fail({FileProblem(error)});
  }
  const std::string encoded_name = files::Resolve(plan.encoded);
  switch (result.outcome) {
    case ConversionResult::Outcome::kDamaged:
      return Fail({DecodingProblem(encoded_name, result.failure, result.failed_line,
                                   result.failed_columns)});
    case ConversionResult::Outcome::kDeclined: {
      Problem newer;
      newer.file = encoded_name;
      newer.kind = ProblemKind::kNewerWork;
      newer.text = files::Resolve(plan.text_path) + " or " + files::Resolve(plan.control);
      return Fail({newer});
    }
    case ConversionResult::Outcome::kInStep:
      return cli::ReportProblems(result.dropped, stdout);
    case ConversionResult::Outcome::kConverted:
      break;
  }
  const ControlFile control{plan.text_name, result.line_count, result.links};
  try {
    // The links were decoded from this text: it is the one they were made on.
    KeepSnapshot(plan.control, FormatControlFile(control), plan.text_path);
  } catch (const files::FileError& error) {
    return Fail({FileProblem(error)});
  }
  // Written all the same, as the editor's choice 3 writes it; each link left out is named.
  return cli::ReportProblems(result.dropped, stdout);
}

int HtmlCommand(const std::string& document, const std::string& directory, bool outside) {
  try {
    return cli::ReportProblems(WriteWebEdition(document, directory, outside), stderr);
  } catch (const files::FileError& error) {
    return Fail({FileProblem(error)});
  }
}

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::string_view usage,
                                  std::string& document) {
  const cli::Arguments arguments =
      cli::Parse(argc, argv,
                 {"--help", "--version", "--check", "--encode", "--decode", "--html", "--force",
                  "--relink", "--outside"});
  if (!arguments.error.empty()) return cli::UsageError(kProgram, arguments.error, usage);
  if (arguments.Has("--help")) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return cli::kSuccess;
  }
  if (arguments.Has("--version")) return cli::PrintVersion(kProgram);
  int commands = 0;
  for (std::string_view command : {"--check", "--encode", "--decode", "--html", "--relink"})
    commands += arguments.Has(command) ? 1 : 0;
  if (commands > 1) return cli::UsageError(kProgram, "give one command at a time", usage);
  if (commands == 0) {
    if (arguments.Has("--force")) return cli::UsageError(kProgram, "--force needs --decode", usage);
    if (arguments.Has("--outside"))
      return cli::UsageError(kProgram, "--outside needs --decode or --html", usage);
    document = arguments.JoinedOperands();
    return std::nullopt;
  }
  if (arguments.Has("--force") && !arguments.Has("--decode"))
    return cli::UsageError(kProgram, "--force needs --decode", usage);
  if (arguments.Has("--outside") && !arguments.Has("--decode") && !arguments.Has("--html"))
    return cli::UsageError(kProgram, "--outside needs --decode or --html", usage);
  const std::vector<std::string>& names = arguments.operands;
  int status = cli::kSuccess;
  if (arguments.Has("--check")) {
    if (names.empty()) return cli::UsageError(kProgram, "missing document name", usage);
    for (const std::string& name : names) status = std::max(status, CheckCommand(name));
    return cli::FinishOutput(kProgram, status);
  }
  if (arguments.Has("--html")) {
    if (names.empty() || names.size() > 2)
      return cli::UsageError(kProgram, names.empty() ? "missing document name" : "too many names",
                             usage);
    return HtmlCommand(names[0], names.size() == 2 ? names[1] : WebEditionDirectory(names[0]),
                       arguments.Has("--outside"));
  }
  if (arguments.Has("--relink")) {
    if (names.empty() || names.size() > 2)
      return cli::UsageError(kProgram, names.empty() ? "missing document name" : "too many names",
                             usage);
    return RelinkCommand(names[0], names.size() == 2 ? names[1] : "");
  }
  if (!ExactlyOne(arguments, usage, status)) return status;
  if (arguments.Has("--encode")) return EncodeCommand(names[0]);
  return DecodeCommand(names[0], arguments.Has("--force"), arguments.Has("--outside"));
}

}  // namespace lexi::gen
