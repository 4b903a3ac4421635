// The idle time of a mask's processors, read from the text of /proc/stat:
// only the processors of the mask, only whole lines, and nothing from the
// line of their sum or the lines after the processors'.
#include "random/producers/run_readings.hpp"

#include <gtest/gtest.h>

#include "random/producers/processor_masks.hpp"

namespace quarnel::random {
namespace {

// Idle is the fourth field, I/O wait the fifth.
constexpr const char* kStat =
    "cpu  900 0 90 7000 11 0 5 0 0 0\n"
    "cpu0 100 0 10 1000 1 0 1 0 0 0\n"
    "cpu1 200 0 20 2000 2 0 1 0 0 0\n"
    "cpu3 300 0 30 3000 3 0 1 0 0 0\n"
    "intr 12345 0 0 1 3000 4000\n"
    "ctxt 99\n";

TEST(IdleTicks, SumTheIdleAndIoWaitOfTheMasksProcessors) {
  struct Case {
    const char* what;
    cpu_set_t mask;
    std::int64_t ticks;
  };
  const Case cases[] = {
      {"one processor", maskOfProcessors({1}), 2002},
      {"two of them", maskOfProcessors({0, 3}), 1001 + 3003},
      {"one the machine does not have", maskOfProcessors({2}), 0},
      {"all of them", maskOfProcessors({0, 1, 2, 3}), 1001 + 2002 + 3003},
  };
  for (const Case& c : cases) EXPECT_EQ(idleTicksIn(kStat, c.mask), c.ticks) << c.what;
}

TEST(IdleTicks, ALineCutOffCountsForNothing) {
  const cpu_set_t all = maskOfProcessors({0, 1, 2, 3});
  EXPECT_EQ(idleTicksIn("cpu  9 0 9 9 9\ncpu0 1 0 1 1000 1 0\ncpu1 2 0 2 20", all), 1001);
  EXPECT_EQ(idleTicksIn("cpu  9 0 9 9 9", all), 0);
  EXPECT_EQ(idleTicksIn("", all), 0);
}

// A mask none of whose threads' could be read says nothing of room: unknown,
// not none idle, so that retries are not held back by it.
TEST(IdleTime, IsUnknownForAnEmptyMask) {
  IdleTime idle;
  cpu_set_t none;
  CPU_ZERO(&none);
  EXPECT_EQ(idle.nanos(none), -1);
}

}  // namespace
}  // namespace quarnel::random
