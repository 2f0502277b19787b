// The reader's program-wide state: the document held, the view on it, the chain of pages to go
// back to, the remembered search text and the console. One object lives for the whole run; every
// entry point and command works on it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"
#include "common/line_source.hpp"
#include "common/page/page_session.hpp"
#include "common/search_prompt.hpp"
#include "common/text_indexing.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace lexi::reader {

inline constexpr std::int32_t kWindowLines = 800;
inline constexpr std::string_view kReaderCommandLine =
    "PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn";

// Where the page display goes on after a command. Each entry does its part and falls through to
// the next one down the list unless it returns another.
enum class Entry {
  kSelectDocument,
  kLoadDocument,
  kShowFirstPage,
  kShowPage,
  kRedrawScreen,
  kDrawRows,
  kReaderLoop,
  kWaitForCommand,
  kShowPicture,
  kQuit,   // the end of the program: the dispatcher clears the screen and returns
  kAbort,  // the end after a fatal message: the dispatcher leaves the message on screen
};

// How the control file's links stand on the text file as it is now. The reader writes nothing:
// links of a text edited since they were saved are moved in memory for this reading, and what is
// found is said when the document opens.
struct LinksOnText {
  enum class Standing : std::uint8_t {
    kAsSaved,          // the text is the one the links were made on, or that cannot be told
    kMoved,            // moved to the edited text by its snapshot
    kMayBeOutOfPlace,  // the text changed and they could not be moved
  } standing = Standing::kAsSaved;
  std::int32_t kept = 0;
  std::int32_t doubtful = 0;
  std::int32_t dropped = 0;
  Problems findings;   // moved: what could not be kept as it was, at its place in the text
  std::string why;     // may be out of place: what was found
  std::string repair;  // the command that puts the control file right
};

struct Document {
  std::string DocumentName;    // the control file, upper case, ".LXF"
  std::string DocumentFolder;  // where the control file lies, for the files the document names
  std::string TextFileName;    // as the control file names it
  std::string TextFilePath;    // where it was found, which every read of the text uses
  files::FileStamp TextStamp;  // the text file as it was read: a later read finds it the same
  std::int32_t LineCount = 0;
  LinkTable Links;
  std::int32_t EndTextLine = 0;  // the first exact end-of-text marker, 0 when there is none
  TextEncoding Encoding = TextEncoding::kCp437;  // of the text file, decided when it is read
  LineWindow Window{kWindowLines, true};
  // Where every line up to LineCount starts; TextLines, EndTextLine, Encoding and this are known
  // once no Reading goes on.
  LineIndex Index;
  std::int64_t TextLines = 0;  // every line of the text file, also those past LineCount
  LinksOnText links_on_text;
  // The reading of a long text going on while its first page is shown (BeginReadingTextFile).
  std::unique_ptr<IndexingThread> Reading;

  std::int32_t LinkCount() const { return static_cast<std::int32_t>(Links.size()); }
};

struct ReaderState final : PageProgram {
  explicit ReaderState(Platform& machine);
  ReaderState(const ReaderState&) = delete;
  ReaderState& operator=(const ReaderState&) = delete;

  Platform& platform;
  Console console;
  Document doc;
  PageSession page;  // the view, the back chain, the mouse
  std::string SearchText;
  TypedSearch SearchTyped;    // the search text as a UTF-8 document searches it
  std::string RequestedName;  // the name LoadDocument opens next
  // A text file of this many bytes or more goes on being read while its first page is shown.
  std::int64_t IndexInBackgroundFrom = std::numeric_limits<std::int64_t>::max();
  // Found when the reading left going on ended, and said at the next input.
  bool LinesNoteWaiting = false;  // the text's line count is not the control file's
  bool ReadingFailed = false;     // the text could not be read to its end
  bool EndNow = false;            // a fatal message was shown: the program ends

  // What the page asks of the reader (page_display.cpp).
  PageDocument ShownDocument() const override;
  std::string_view CommandLine() const override { return kReaderCommandLine; }
  bool RefillWindow() override;
  bool HasCommand(Key key) const override;
  bool TakeInput(const PageInput& input) override;
};

// The 79-character text of line n; blanks when the window does not hold it.
std::string_view LineText(const ReaderState& state, std::int32_t n);
// True when line n is held and reads as the end-of-text marker, trailing blanks allowed.
bool IsMarkerLine(const ReaderState& state, std::int32_t n);
// The document as the page movement sees it: its length and its sections.
PageText PageTextOf(const ReaderState& state);

}  // namespace lexi::reader
