#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// A key typed while a mouse button is held is kept and acted on after the click, in the order the
// two happened.
TEST(GeneratorEditorMouse, KeysTypedDuringAClickActAfterIt) {
  Editor editor(54);
  VirtualPlatform& platform = editor.Keys();
  platform.Mouse({79 * 8, 24 * 8, 1});  // left button down on "PgDn"
  platform.Delay(1);                    // the editor sees the button down before the key
  platform.PressExtended(scan::kDown);
  platform.Mouse({79 * 8, 24 * 8, 0});
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 24");  // PgDn first
  EXPECT_EQ(screen.Cursor().row, 2);           // then Down from row 1
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
}

}  // namespace
}  // namespace lexi::testing
