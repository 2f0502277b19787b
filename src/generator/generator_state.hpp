// The generator's program-wide state and the entries of its one dispatcher loop.
//
// Every step of the program (start-up, file selection, examination, loading, the editor's screen
// states, saving) is an Entry. A step does its work and returns the entry to continue at; it
// never calls back up. File steps throw files::FileError, which the dispatcher hands to the error
// recovery together with the entry that failed, so that a retry runs the whole step again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/console.hpp"
#include "common/document.hpp"
#include "common/eight_bit_text.hpp"
#include "common/line_source.hpp"
#include "common/page/page_session.hpp"
#include "common/search_prompt.hpp"
#include "generator/encoded_conversion.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace lexi::gen {

enum class Entry {
  // Input file selection.
  kSelectInput,  // asks about unsaved changes, then the menu
  kFileMenu,
  kListTextFiles,
  kAskTextFileName,
  kListDocuments,
  kAskDocumentName,
  kListEncodedFiles,
  kAskEncodedName,
  // Examination, reformatting and loading.
  kAskAboutSavedLinks,  // a text chosen as new whose control file already holds links
  kExamineText,
  kOfferConversion,
  kConvertText,
  kOfferReformatting,
  kRewriteText,
  kLoadControlFile,
  kOfferRecovery,  // unsaved links a hang-up or a crash left behind
  kOfferRelink,    // the text was edited since the links were saved
  kConvertEncoded,
  kRunConversion,
  kKeepConversionSnapshot,
  kFinishConversion,
  kLoadText,
  // The editor.
  kShowFirstPage,
  kShowPage,
  kRedrawScreen,
  kDrawRows,
  kEditorLoop,
  kWaitForCommand,
  kSearchForward,
  kShowPicture,
  // Saving and leaving.
  kSave,
  kSaveEncoded,
  kSaveCommandDone,
  kQuit,
  kEndProgram,  // the end after Quit: the dispatcher clears the screen and returns
  kAbort,       // the end after a fatal message: the dispatcher leaves the message on screen
};

inline constexpr std::int32_t kWindowLines = 750;
inline constexpr std::string_view kStandardCommandLine =
    "PgUp Home <L>oad <D>isk <Q>uit <J>ump <B>ack <S>earch <M>ark <U>nmark End PgDn";
inline constexpr std::string_view kDestinationCommandLine =
    "Move cursor to destination line and press <M>.";

// The file step under way, for the wording of error messages.
namespace context {
inline constexpr int kNone = 0;
inline constexpr int kListAll = 1;
inline constexpr int kListControl = 2;
inline constexpr int kOpenNewText = 3;
inline constexpr int kOpenControl = 4;
inline constexpr int kOpenDocumentText = 5;
inline constexpr int kRewriteText = 6;  // writing the backup and the reformatted text
inline constexpr int kSave = 7;         // writing the control file or the encoded text file
inline constexpr int kListEncoded = 10;
inline constexpr int kConvert = 31;
}  // namespace context

// The author's answers for the reformatting of a text file.
struct ReformatSettings {
  int tab_width = 3;
  int left_margin = 0;
  int right_margin = 1;
};

// The editor's page: a click acts where the button came up; a picture has the generator's
// messages (editor_screen.cpp).
extern const PageTable kGeneratorPage;

struct GeneratorState final : PageProgram {
  explicit GeneratorState(Platform& machine)
      : platform(machine),
        console(machine, kGeneratorStyle),
        window(kWindowLines, false),
        page(console, *this, kGeneratorPage) {}
  GeneratorState(const GeneratorState&) = delete;
  GeneratorState& operator=(const GeneratorState&) = delete;

  Platform& platform;
  Console console;

  // --- The document.
  std::string TextFileName;
  std::string DocumentName;
  std::string DocumentFolder;  // where the control file lies, for the files the document names
  std::string EncodedFileName;
  // The document's own files are named exactly as its control file is spelt while its text has a
  // case twin beside it: the twin's files are never read or written for it.
  files::ExactNames own_names;
  std::int32_t LineCount = 0;
  LinkTable links;  // completed links only; LinkCount is links.size()
  // A link word marked but still waiting for its destination. It stays outside the table, so
  // that Unmark cannot move it and a save never writes its meaningless target.
  std::optional<Link> PendingLink;
  std::int32_t SavedTopOffset = 0;
  std::optional<Link> MarkedWord;  // the word being marked, before Enter makes it PendingLink
  LineIndex index;
  LineWindow window;
  TextEncoding encoding = TextEncoding::kCp437;  // of the text file, decided when it is loaded
  // The text file as it was loaded: a save keeps the snapshot of the text the links were made on
  // only while the file is still that one.
  std::optional<files::TextStamp> loaded_text;
  bool DocumentChanged = false;
  // The links as loading leaves them are not the control file's (restored after a hang-up, or
  // moved to an edited text): the editor opens with them unsaved.
  bool links_unsaved = false;
  // The control file as loaded: its hash tells whether its links were made on the text as it is.
  std::string loaded_control;
  // Links restored from the recovery file: the hash of the text they were made on (0: unknown).
  std::optional<std::uint64_t> restored_links_text;
  // The hash of the text file's content with the stamp it had then, when a step had to take it.
  std::optional<std::pair<std::uint64_t, files::TextStamp>> text_hash;
  // Keeping the unsaved links beside the document failed: a hang-up now would lose them. Tried
  // again at every change and when the program is made to end.
  bool recovery_failed = false;
  // Links a conversion left out (no line holds their destination mark), told once it is saved.
  Problems conversion_dropped;
  bool document_loaded = false;  // the editor has a document to go back to
  int FileErrorContext = context::kNone;

  // --- The page: the view, the back chain, the mouse.
  PageSession page;
  std::string CommandLineText{kStandardCommandLine};

  // --- Search.
  std::string SearchText;
  TypedSearch search_typed;            // the search text as a UTF-8 document searches it
  std::int32_t search_start_line = 0;  // the search under way
  std::int32_t search_saved_top = 0;

  // --- Steps that continue elsewhere.
  Entry after_save = Entry::kEditorLoop;
  ReformatSettings reformat;
  std::string text_problem;  // the first rule the examined text breaks, and where
  // The examined text reads as Latin-1 or Windows-1252: where it shows, for the offer to convert.
  std::optional<EightBitVote> latin1_vote;
  std::string kept_eight_bit;   // a text the author chose to keep as it is, not to convert
  bool convert_latin1 = false;  // the rewrite converts the text to UTF-8 as well
  // The examination found that the text keeps the rules and left its index and first window in
  // `index` and `window`: loading takes them as they are, if the file is still the one examined.
  bool text_indexed = false;
  std::string indexed_text;
  std::optional<std::int64_t> indexed_text_time;
  ConversionFiles conversion;  // the files of the conversion under way

  std::int32_t LinkCount() const { return static_cast<std::int32_t>(links.size()); }

  // What the page asks of the editor (editor_screen.cpp). The text has no sections.
  PageDocument ShownDocument() const override;
  std::string_view CommandLine() const override { return CommandLineText; }
  bool RefillWindow() override;
  void DrawRow(Console& console, int row, std::int32_t line) override;
  bool HasCommand(Key key) const override;
};

}  // namespace lexi::gen
