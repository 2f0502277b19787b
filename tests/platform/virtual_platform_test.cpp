/*
 * Tests VirtualPlatform's scripted input. Click, Delay, Type and Press queue events, and
 * WaitForInput and ReadKey take them in order. PollKey gives a key only when one is first in the
 * queue. A wait that finds the script empty throws ScriptExhausted.
 */
#include "platform/virtual_platform.hpp"

#include <gtest/gtest.h>

namespace lexi {
namespace {

TEST(VirtualPlatformMouse, AClickIsSeenAsAPressAndThenARelease) {
  VirtualPlatform machine;
  ASSERT_TRUE(machine.MouseReset());
  machine.Click(25, 80, 2);
  machine.WaitForInput();
  // The position is (column - 1) * 8 by (row - 1) * 8: row 25, column 80 gives 632, 192, and row
  // 2, column 5 below gives 32, 8.
  EXPECT_EQ(machine.MouseState(), (MouseStatus{632, 192, 2}));
  machine.WaitForInput();
  EXPECT_EQ(machine.MouseState(), (MouseStatus{632, 192, 0}));
  EXPECT_THROW(machine.WaitForInput(), ScriptExhausted);
}

TEST(VirtualPlatformMouse, WithoutAMouseTheStateStaysZero) {
  VirtualPlatform machine;
  machine.SetMouseAvailable(false);
  EXPECT_FALSE(machine.MouseReset());
  machine.Click(3, 3);
  machine.WaitForInput();
  EXPECT_EQ(machine.MouseState(), MouseStatus{});
}

TEST(VirtualPlatformKeys, PollingLeavesAWaitingMouseEventForTheWait) {
  VirtualPlatform machine;
  machine.MouseReset();
  machine.Click(2, 5).Type("q");
  // The click is ahead of "q", so the poll gets no key.
  EXPECT_EQ(machine.PollKey(), std::nullopt);
  EXPECT_EQ(machine.MouseState().buttons, 0);  // the poll did not take the press
  machine.WaitForInput();
  EXPECT_EQ(machine.MouseState(), (MouseStatus{32, 8, 1}));
  machine.WaitForInput();
  EXPECT_EQ(machine.MouseState().buttons, 0);
  EXPECT_EQ(machine.PollKey(), Key::Char('q'));
}

TEST(VirtualPlatformKeys, ADelayHoldsTheNextKeyBackForSomePolls) {
  VirtualPlatform machine;
  machine.Delay(2).Press(Key::Extended(scan::kPgDn));
  EXPECT_EQ(machine.PollKey(), std::nullopt);
  EXPECT_EQ(machine.PollKey(), std::nullopt);
  EXPECT_EQ(machine.PollKey(), Key::Extended(scan::kPgDn));
}

TEST(VirtualPlatformKeys, AWaitGoesPastADelay) {
  VirtualPlatform machine;
  machine.Delay(5).Type("x");
  // Unlike PollKey, ReadKey waits out the five-poll delay.
  EXPECT_EQ(machine.ReadKey(), Key::Char('x'));
  EXPECT_THROW(machine.ReadKey(), ScriptExhausted);
}

}  // namespace
}  // namespace lexi
