// Where a lone drawing thread makes its blocks: the main thread tries the
// other way for a window now and then, keeps it where it is clearly faster,
// and tries less often while the way it has is the faster.
#include "random/producers/in_place_choice.hpp"

#include <gtest/gtest.h>

namespace quarnel::random {
namespace {

// Windows of a run whose blocks go at `inPlace` a second made in the slot
// and at `copied` copied in: how many were made in place, and how many
// times the way changed.
struct Spent {
  int inPlace = 0;
  int changes = 0;
};
Spent windows(InPlaceChoice& c, int n, double inPlace, double copied) {
  Spent spent;
  for (int i = 0; i < n; ++i) {
    const bool before = c.inPlace();
    spent.inPlace += before ? 1 : 0;
    c.windowEnded(before ? inPlace : copied);
    spent.changes += c.inPlace() != before ? 1 : 0;
  }
  return spent;
}

TEST(InPlaceChoice, KeepsTheFasterWayAndTriesTheOtherLessAndLessOften) {
  struct Case {
    const char* what;
    double inPlace, copied;
    bool kept;
  };
  const Case cases[] = {
      {"in place faster", 1000, 900, true},
      {"about as fast", 1000, 1030, true},
      {"copies faster", 900, 1000, false},
  };
  constexpr int kWindows = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InPlaceChoice choice;
    EXPECT_TRUE(choice.inPlace()) << "a run starts in place";
    const Spent spent = windows(choice, kWindows, c.inPlace, c.copied);
    // One window of the other way in each gap: of 2, 4, ... 32, then 32
    // each; a trial is a change there and one back.
    const int trials = kWindows / (kLastGap + 1);
    EXPECT_GE(spent.changes, 2 * trials);
    EXPECT_LE(spent.changes, 2 * (trials + 5) + 1);
    const int other = c.kept ? kWindows - spent.inPlace : spent.inPlace;
    EXPECT_LE(other, trials + 6) << "windows of the slower way";
  }
}

// The machine changes under a run: the choice follows within a longest gap,
// and then again keeps the faster way all but one window in each gap.
TEST(InPlaceChoice, FollowsAChangeOfTheFasterWay) {
  constexpr int kGap = kLastGap;
  InPlaceChoice choice;
  windows(choice, 200, 900, 1000);
  for (const bool inPlaceFaster : {true, false, true}) {
    SCOPED_TRACE(inPlaceFaster ? "in place faster" : "copies faster");
    const double faster = 1000, slower = 800;
    const double inPlace = inPlaceFaster ? faster : slower;
    const double copied = inPlaceFaster ? slower : faster;
    windows(choice, kGap + 1, inPlace, copied);
    const Spent spent = windows(choice, 4 * kGap, inPlace, copied);
    const int other = inPlaceFaster ? 4 * kGap - spent.inPlace : spent.inPlace;
    EXPECT_LE(other, 4 + 4) << "windows of the slower way";
  }
}

// A trial cut short by a pause is no verdict: the way before it holds, and
// windows noted before the pause do not count after it.
TEST(InPlaceChoice, APauseEndsATrialUnjudged) {
  InPlaceChoice choice;
  choice.windowEnded(1000);
  choice.windowEnded(1000);
  ASSERT_FALSE(choice.inPlace()) << "a trial after 2 windows";
  choice.paused();
  EXPECT_TRUE(choice.inPlace());
  // After it, a much slower machine: the way's rate is that of its new
  // windows, so copies no faster than them are not kept.
  choice.windowEnded(500);
  choice.windowEnded(500);
  ASSERT_FALSE(choice.inPlace());
  choice.windowEnded(510);
  EXPECT_TRUE(choice.inPlace());
}

}  // namespace
}  // namespace quarnel::random
