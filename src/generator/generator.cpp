// The generator's dispatcher: runs one step after another, each naming the next, and hands every
// failed file step to the error recovery, until the program ends: the quit command, a fatal
// message, or Esc at a wait with nothing unsaved.
#include "generator/generator.hpp"

#include "common/page/program_end.hpp"
#include "generator/generator_state.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"
#include "platform/terminal_signals.hpp"

namespace lexi {

namespace gen {
namespace {

Entry Step(GeneratorState& g, Entry entry) {
  switch (entry) {
    case Entry::kSelectInput:
      return SelectInput(g);
    case Entry::kFileMenu:
      return ShowFileMenu(g);
    case Entry::kListTextFiles:
      return ListTextFiles(g);
    case Entry::kAskTextFileName:
      return AskTextFileName(g);
    case Entry::kListDocuments:
      return ListDocuments(g);
    case Entry::kAskDocumentName:
      return AskDocumentName(g);
    case Entry::kListEncodedFiles:
      return ListEncodedFiles(g);
    case Entry::kAskEncodedName:
      return AskEncodedName(g);
    case Entry::kAskAboutSavedLinks:
      return AskAboutSavedLinks(g);
    case Entry::kExamineText:
      return ExamineText(g);
    case Entry::kOfferConversion:
      return OfferConversion(g);
    case Entry::kConvertText:
      return ConvertText(g);
    case Entry::kOfferReformatting:
      return OfferReformatting(g);
    case Entry::kRewriteText:
      return RewriteText(g);
    case Entry::kLoadControlFile:
      return LoadControlFile(g);
    case Entry::kOfferRecovery:
      return OfferRecovery(g);
    case Entry::kOfferRelink:
      return OfferRelink(g);
    case Entry::kConvertEncoded:
      return ConvertEncoded(g);
    case Entry::kRunConversion:
      return RunConversion(g);
    case Entry::kKeepConversionSnapshot:
      return KeepConversionSnapshot(g);
    case Entry::kFinishConversion:
      return FinishConversion(g);
    case Entry::kLoadText:
      return LoadText(g);
    case Entry::kSearchForward:
      return SearchForward(g);
    case Entry::kSave:
      return Save(g);
    case Entry::kSaveEncoded:
      return SaveEncoded(g);
    case Entry::kSaveCommandDone:
      return SaveCommandDone(g);
    case Entry::kQuit:
      return Quit(g);
    default:
      break;
  }
  if (const auto page = PageEntryOf(entry)) return RunPage(g, *page);
  return Entry::kEndProgram;  // the end itself is the dispatcher's
}

// A step, or the recovery of the step when it failed: either may end in a wait that Esc leaves.
Entry StepOrRecover(GeneratorState& g, Entry entry) {
  try {
    return Step(g, entry);
  } catch (const files::FileError& error) {
    return ErrorRecovery(g, error, entry);
  }
}

}  // namespace
}  // namespace gen

ProgramEnd RunGenerator(Platform& platform, const std::string& command_line) {
  gen::GeneratorState g(platform);
  gen::Entry entry = gen::Entry::kAbort;
  try {
    gen::StartUp(g);
    entry = gen::StartDocument(g, command_line);
  } catch (const LeaveRequested& leave) {
    // Nothing has been changed yet.
    if (!leave.interrupted) return ProgramEnd{0, true};
    return EndProgram(g.console, g.page.mouse_present);
  }
  while (entry != gen::Entry::kEndProgram && entry != gen::Entry::kAbort) {
    try {
      entry = gen::StepOrRecover(g, entry);
    } catch (const LeaveRequested& leave) {
      // Esc at a wait or Ctrl+C anywhere: unsaved links are asked about first, as the quit
      // command does.
      if (g.DocumentChanged) {
        entry = gen::Entry::kQuit;
      } else if (!leave.interrupted) {
        return ProgramEnd{0, true};
      } else {
        entry = gen::Entry::kEndProgram;
      }
    } catch (const TerminalSignal&) {
      // Made to end (a hang-up, a kill): the unsaved links are kept for the next start.
      if (g.DocumentChanged) gen::KeepUnsavedLinks(g);
      throw;
    }
  }
  if (entry == gen::Entry::kAbort) return ProgramEnd{1, true};
  return EndProgram(g.console, g.page.mouse_present);
}

}  // namespace lexi
