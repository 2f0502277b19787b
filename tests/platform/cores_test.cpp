/*
 * Tests that, on Linux, UsableCores counts the CPUs in the process's affinity mask rather than all
 * the machine's CPUs.
 */
#include "platform/cores.hpp"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace lexi::platform {
namespace {

#if defined(__linux__)
TEST(UsableCores, FollowsTheAffinityNotTheMachine) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), static_cast<std::size_t>(CPU_COUNT(&before)));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableCores(), 1u);
  // The old mask is put back so later tests are not confined to one CPU.
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}
#endif

}  // namespace
}  // namespace lexi::platform
