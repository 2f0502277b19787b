// The generator's dispatcher: runs one step after another, each naming the next, and hands every
// failed file step to the error recovery.
#include "generator/generator.hpp"

#include "generator/generator_state.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"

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
    case Entry::kExamineText:
      return ExamineText(g);
    case Entry::kOfferReformatting:
      return OfferReformatting(g);
    case Entry::kRewriteText:
      return RewriteText(g);
    case Entry::kLoadControlFile:
      return LoadControlFile(g);
    case Entry::kConvertEncoded:
      return ConvertEncoded(g);
    case Entry::kRunConversion:
      return RunConversion(g);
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
    case Entry::kEndProgram:
      return EndProgram(g);
    default:
      break;
  }
  return RunPage(g, *PageEntryOf(entry));
}

}  // namespace
}  // namespace gen

void RunGenerator(Platform& platform, const std::string& command_line) {
  gen::GeneratorState g(platform);
  g.console.SetEscapeAtWait([&g] {
    if (g.DocumentChanged) throw gen::LeaveRequested{};
  });
  gen::StartUp(g);
  gen::Entry entry = gen::StartDocument(g, command_line);
  for (;;) {
    try {
      entry = gen::Step(g, entry);
    } catch (const files::FileError& error) {
      entry = gen::ErrorRecovery(g, error, entry);
    } catch (const gen::LeaveRequested&) {
      entry = gen::Entry::kQuit;
    }
  }
}

}  // namespace lexi
