// Showing the picture a link word names: the picture is classified, decoded into the emulated
// display in its mode with its palette, and handed to the platform until a key or a mouse button
// ends it. The reader and the generator differ in the adapter test, the not-found dialogue, the
// palette rule and who waits; both come back to a text screen and redraw their page.
#pragma once

#include <string>

#include "common/console.hpp"

namespace lexi::pictures {

// The reader's picture link: the display-card message where the adapter cannot show pictures, the
// not-found message (bell, then the space-bar wait) where the picture cannot be opened, otherwise
// the picture until a key (dropped) or a mouse button (released again). Returns with the text
// screen as it was before the picture; the caller redraws its page. A picture found in the
// document's folder rather than the current directory comes with that folder as `directory`.
void ShowLinkedPicture(Console& console, const std::string& link_word,
                       const std::string& directory = {});

// The generator's picture step: true with the picture on the display, false after the bell and
// the not-found message on a cleared text screen. When the adapter cannot show the picture's
// display mode, throws files::FileError with code 5 (files::error::kIllegalFunction), the picture
// file closed again. The caller then waits and returns to text (WaitThenReturnToText).
bool ShowPicture(Console& console, const std::string& name, const std::string& directory = {});
// The generator's whole picture link: ShowPicture, the wait, the return to text.
void ShowPictureAndWait(Console& console, const std::string& name,
                        const std::string& directory = {});

// Waits until a key is pressed (the key is taken and dropped) or a mouse button is down; then,
// while a button is held, until it is released. Keys typed meanwhile are dropped too.
void WaitForKeyOrButton(Platform& platform);
// Takes the picture off the display, bringing the text screen back as it was.
void ReturnToTextMode(Platform& platform, bool picture_shown);
// WaitForKeyOrButton, then ReturnToTextMode; the text screen also comes back when Ctrl+C leaves.
void WaitThenReturnToText(Platform& platform, bool picture_shown);

}  // namespace lexi::pictures
