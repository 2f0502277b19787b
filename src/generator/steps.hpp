// The steps of the generator as the dispatcher sees them: each does its work and returns the entry
// to continue at. Grouped by the file that holds them.
#pragma once

#include <optional>
#include <string>

#include "common/document_lookup.hpp"
#include "generator/generator_state.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

// start_up.cpp
void StartUp(GeneratorState& g);
Entry StartDocument(GeneratorState& g, const std::string& argument);

// input_selection.cpp
Entry SelectInput(GeneratorState& g);
Entry ShowFileMenu(GeneratorState& g);
Entry ListTextFiles(GeneratorState& g);
Entry AskTextFileName(GeneratorState& g);
Entry ListDocuments(GeneratorState& g);
Entry AskDocumentName(GeneratorState& g);
Entry ListEncodedFiles(GeneratorState& g);
Entry AskEncodedName(GeneratorState& g);
// Takes `name` as the new text file, as choice 1 of the menu does with a typed name.
Entry OpenNewText(GeneratorState& g, const std::string& name);
// A text chosen as new whose control file already holds links: the author opens that document,
// or says to start with no links (the next save replaces them).
Entry AskAboutSavedLinks(GeneratorState& g);

// text_examination.cpp
Entry ExamineText(GeneratorState& g);
Entry OfferConversion(GeneratorState& g);
Entry ConvertText(GeneratorState& g);
Entry OfferReformatting(GeneratorState& g);
Entry RewriteText(GeneratorState& g);

// text_loading.cpp
Entry LoadText(GeneratorState& g);
void ReloadLineWindow(GeneratorState& g);
// Where a file the document names is found (LocateDocumentFile in the document's folder).
FoundFile LocateInDocument(const GeneratorState& g, std::string_view name);
// The path the text file is read from and written to.
std::string TextFilePath(const GeneratorState& g);

// document_loading.cpp
Entry LoadControlFile(GeneratorState& g);
Entry ConvertEncoded(GeneratorState& g);
Entry RunConversion(GeneratorState& g);
Entry KeepConversionSnapshot(GeneratorState& g);
Entry FinishConversion(GeneratorState& g);

// relink_offer.cpp
// Offers to move the links to a text edited since they were saved, and shows what moving them
// could not keep.
Entry OfferRelink(GeneratorState& g);

// unsaved_links.cpp
// Unsaved links left by a hang-up, a kill or a crash: offered before the document opens.
Entry OfferRecovery(GeneratorState& g);
// The link table changed: it is unsaved, and kept beside the document until it is saved.
void NoteLinksChanged(GeneratorState& g);
// Writes the unsaved links beside the document (no screen: also when the program is made to end).
// False when that failed.
bool KeepUnsavedLinks(GeneratorState& g);
// The unsaved links were saved or deliberately left: their recovery file goes.
void ForgetUnsavedLinks(GeneratorState& g);

// editor_screen.cpp
// The page entry a generator entry stands for; nothing for the generator's own steps.
std::optional<PageEntry> PageEntryOf(Entry entry);
Entry EntryOf(PageEntry entry);
// Runs an entry of the page and returns the generator's entry that follows (a letter command's,
// when the page hands a key over).
Entry RunPage(GeneratorState& g, PageEntry entry);

// editor_keys.cpp
bool HasEditorCommand(Key key);
Entry RunEditorCommand(GeneratorState& g, Key key);

// help_page.cpp
Entry ShowHelp(GeneratorState& g);

// link_marking.cpp
Entry MarkLink(GeneratorState& g);
Entry SetLinkDestination(GeneratorState& g);
Entry CancelPendingLink(GeneratorState& g);
Entry UnmarkLink(GeneratorState& g);

// search.cpp
Entry FindText(GeneratorState& g);
Entry SearchForward(GeneratorState& g);

// saving.cpp
Entry Save(GeneratorState& g);
Entry SaveEncoded(GeneratorState& g);
Entry SaveCommandDone(GeneratorState& g);
// Asks whether to save a changed document before it is left; continues at `next`.
Entry AskUnsavedChanges(GeneratorState& g, Entry next);
Entry Quit(GeneratorState& g);

// error_recovery.cpp
Entry ErrorRecovery(GeneratorState& g, const files::FileError& error, Entry failed);
Entry ErrorRecovery(GeneratorState& g, int code, Entry failed);  // a failure known by its number

}  // namespace lexi::gen
