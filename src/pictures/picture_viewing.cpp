#include "pictures/picture_viewing.hpp"

#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/vga_display.hpp"

namespace lexi::pictures {

namespace {

// Adapters below this class (monochrome, Hercules, CGA) have none of the picture modes.
constexpr int kFirstGraphicsAdapter = 4;

// A cleared text screen, white on black, with the cursor at row 10 for a centred message.
void StartCentredMessage(Console& console) {
  console.SelectWhite();
  console.ClearScreen();
  console.Locate(10, 1);
}

// The picture could not be opened: either not found (or not readable), or of a kind that no
// decoder shows.
void ShowNotOpened(Console& console, const PcxLibrary& library, const std::string& name) {
  console.Machine().Bell();
  StartCentredMessage(console);
  console.PrintCentered(library.Unshowable() ? "Cannot show this kind of picture: " + name
                                             : "File " + name + " not found.");
}

// Sets the kind's mode and palette, decodes the open picture and hands the screen to the platform.
void DrawAndPresent(Platform& platform, PcxLibrary& library, const std::string& buffer,
                    PaletteVersionTest test) {
  platform.ShowPicture(DecodeOpenPicture(library, buffer, test));
  library.Display().RestoreTextMode();
}

}  // namespace

void ShowLinkedPicture(Console& console, const std::string& link_word,
                       const std::string& directory) {
  Platform& platform = console.Machine();
  if (platform.DisplayAdapterClass() < kFirstGraphicsAdapter) {
    StartCentredMessage(console);
    console.PrintCentered("You do not have the necessary display card to display");
    console.PrintCentered("pictures of this resolution.");
    console.WaitForSpace("");
    return;
  }
  std::string buffer(kPcxHeaderBufferSize, ' ');
  VgaDisplay display;
  PcxLibrary library(display);
  if (library.PcxOpen(link_word, buffer, directory) != kPcxTrue) {
    ShowNotOpened(console, library, link_word);
    console.WaitForSpace("");
    return;
  }
  DrawAndPresent(platform, library, buffer, PaletteVersionTest::kNone);
  WaitThenReturnToText(platform, true);
}

bool ShowPicture(Console& console, const std::string& name, const std::string& directory) {
  Platform& platform = console.Machine();
  std::string buffer(kPcxHeaderBufferSize, ' ');
  VgaDisplay display;
  PcxLibrary library(display);
  if (library.PcxOpen(name, buffer, directory) != kPcxTrue) {
    ShowNotOpened(console, library, name);
    console.PrintCentered("Press any key to continue.");
    return false;
  }
  // Setting the picture's mode fails on an adapter without graphics modes; the library's file
  // closes as it goes out of scope.
  if (platform.DisplayAdapterClass() < kFirstGraphicsAdapter) {
    throw files::FileError(files::error::kIllegalFunction, name,
                           "This display cannot show the picture " + name);
  }
  DrawAndPresent(platform, library, buffer, PaletteVersionTest::kVersion2Or5);
  return true;
}

void ShowPictureAndWait(Console& console, const std::string& name, const std::string& directory) {
  const bool shown = ShowPicture(console, name, directory);
  WaitThenReturnToText(console.Machine(), shown);
}

void WaitForKeyOrButton(Platform& platform) {
  for (;;) {
    if (platform.PollKey()) break;
    if (platform.MouseState().buttons != 0) break;
    platform.WaitForInput();
  }
  while (platform.MouseState().buttons != 0) {
    if (!platform.PollKey()) platform.WaitForInput();
  }
}

void ReturnToTextMode(Platform& platform, bool picture_shown) {
  if (picture_shown) platform.EndPicture();
}

void WaitThenReturnToText(Platform& platform, bool picture_shown) {
  try {
    WaitForKeyOrButton(platform);
  } catch (const LeaveRequested&) {
    // Ctrl+C: the text screen comes back before the program asks or ends.
    ReturnToTextMode(platform, picture_shown);
    throw;
  }
  ReturnToTextMode(platform, picture_shown);
}

}  // namespace lexi::pictures
