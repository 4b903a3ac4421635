/*
 * Runs the program whole and checks its usage line, exit status and repeatable output under pinned
 * clocks.
 */
#include <gtest/gtest.h>

#include "support/launch.hpp"

namespace quarnel::test {
namespace {

TEST(Smoke, UsageLineWithFewerThanThreeArguments) {
  const Outcome o = run({.args = {"1", "2"}});
  EXPECT_EQ(o.out, "\"usage: quarnel width height freq\"\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

TEST(Smoke, PinnedClocksGiveTheSameGrid) {
  Launch l{.args = {"40", "20", "3"}, .env = pinnedClocks(1100000000, 3000)};
  const Outcome a = run(l), b = run(l);
  EXPECT_EQ(a.status, 0);
  // 20 lines of 40 columns and a newline each: 820 bytes.
  EXPECT_EQ(a.out.size(), 41u * 20);
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
}  // namespace quarnel::test
