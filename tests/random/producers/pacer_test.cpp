// How many drawing threads work, decided from the windows the main thread
// saw: parked when they give little or a measurement shows they cost more
// than they give, tried again later with a growing wait, and never more than
// the mask leaves room for.
#include "random/producers/pacer.hpp"

#include <gtest/gtest.h>

namespace quarnel::random {
namespace {

constexpr std::uint32_t kBlocks = 64;

// A window of 64 blocks taking `micros`, with no time lost by the main
// thread unless said.
Window window(std::int64_t micros, std::uint32_t delivered = kBlocks, std::int64_t lostMicros = 0) {
  return {kBlocks, delivered, micros * 1000, lostMicros * 1000};
}
// Threads that pay: fast, and all their blocks delivered.
const Window kPaying = window(1000);
// A window in which the main thread lost half its time.
const Window kStarved = window(2000, kBlocks, 1000);

// Also when now and then one window is costly: another process's turn on
// the main thread's processor.
TEST(Pacer, KeepsEveryThreadWhileTheyPay) {
  Pacer p(4);
  for (int i = 0; i < 1000; ++i) {
    p.windowEnded(i % 3 == 2 ? kStarved : kPaying);
    ASSERT_EQ(p.count(), 4) << "window " << i;
  }
}

// Held or starved threads that deliver next to nothing are parked at once;
// the run tries them again after 2 windows, then after 4, 8 and so on while
// they still give little, and keeps them once they pay.
TEST(Pacer, ParksThreadsThatGiveLittleAndTriesThemAgainLaterEachTime) {
  Pacer p(3);
  const Window alone = window(2000, 0);
  p.windowEnded(window(2500, 7, 200));
  EXPECT_EQ(p.count(), 0);
  int gap = kFirstGap;
  for (int round = 0; round < 4; ++round, gap *= 2) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int i = 1; i < gap; ++i) {
      p.windowEnded(alone);
      ASSERT_EQ(p.count(), 0) << "window " << i;
    }
    p.windowEnded(alone);
    ASSERT_EQ(p.count(), 3) << "no retry after " << gap << " windows";
    // Still held: the main thread made their blocks and waited for some.
    p.windowEnded(window(2300, 0, 300));
    EXPECT_EQ(p.count(), 0);
  }
  for (int i = 1; i < gap; ++i) p.windowEnded(alone);
  p.windowEnded(alone);
  ASSERT_EQ(p.count(), 3);
  p.windowEnded(window(1200));
  EXPECT_EQ(p.count(), 3) << "threads that pay again are kept";
  for (int i = 0; i < 100; ++i) p.windowEnded(kPaying);
  EXPECT_EQ(p.count(), 3);
}

// A costly window (the main thread lost time: it waited, or waited for a
// processor) makes it measure fewer threads, half of them and none, and keep
// the fastest. Fewer threads must beat the count they replace by a margin
// where both cost the main thread alike; at about the same speed, threads
// that cost it its time lose to fewer that do not.
TEST(Pacer, MeasuresFewerThreadsWhenAWindowIsCostlyAndKeepsTheFastest) {
  const Window waits = window(2000, 40, 300);
  struct Case {
    const char* what;
    Window costly;
    Window half;
    std::int64_t aloneMicros;
    int kept;
  };
  const Case cases[] = {
      {"the main thread starved, alone fastest", kStarved, window(1800), 1500, 0},
      {"the main thread starved, half the threads fastest", kStarved, window(1500), 1900, 2},
      {"the main thread starved, half slower, alone fastest", kStarved, window(2400), 1500, 0},
      {"waits, alone fastest", waits, window(1800), 1700, 0},
      {"waits, half and alone a little faster and costing nothing", waits, window(1960), 1950, 0},
      {"waits, half as costly and a little faster, alone slower", waits, window(1960, 40, 300),
       2200, 4},
      {"starved, half as fast without the cost", kStarved, window(2000), 2000, 2},
      {"starved, nothing near as fast", kStarved, window(2200), 2200, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pacer p(4);
    p.windowEnded(c.costly);
    EXPECT_EQ(p.count(), 4) << "a probe waits for a second costly window";
    p.windowEnded(c.costly);
    ASSERT_EQ(p.count(), 2);
    p.windowEnded(c.half);
    ASSERT_EQ(p.count(), 0);
    p.windowEnded(window(c.aloneMicros, 0));
    EXPECT_EQ(p.count(), c.kept);
  }
}

// One window in which the main thread lost most of its time is no other
// process's turn: the probe starts at once.
TEST(Pacer, ProbesAtOnceWhenTheMainThreadLostMostOfAWindow) {
  Pacer p(2);
  p.windowEnded(window(3000, kBlocks, 2000));
  ASSERT_EQ(p.count(), 1);
  p.windowEnded(window(2000));
  ASSERT_EQ(p.count(), 0);
  p.windowEnded(window(1900, 0));
  EXPECT_EQ(p.count(), 0);
}

// A probe that kept the count waits twice as long before the next one, up
// to the longest gap: a run bound by its reader probes less and less.
TEST(Pacer, ProbesLessOftenWhileTheyKeepTheCount) {
  Pacer p(1);
  int probes = 0;
  for (int i = 0; i < 2000; ++i) {
    p.windowEnded(kStarved);
    if (p.count() == 0) {
      ++probes;
      p.windowEnded(window(2200, 0));  // alone slower
      ASSERT_EQ(p.count(), 1);
    }
  }
  // Gaps of 2, 4, ... 128, then 128 each.
  EXPECT_GE(probes, 7);
  EXPECT_LE(probes, 7 + 2000 / kLastGap);
}

// A main thread that sleeps on its reader a quarter of a window or more
// probes at once: its threads may hold the reader's processor. It parks them
// where none is faster by the margin; where none is about as fast, it keeps
// them and probes less and less often. Less sleep is no reason.
TEST(Pacer, ProbesARunBoundByItsReader) {
  const auto sleeping = [](std::int64_t micros, std::int64_t asleepMicros) {
    Window w = window(micros);
    w.asleepNanos = asleepMicros * 1000;
    return w;
  };
  {
    Pacer p(1);
    for (int i = 0; i < 1000; ++i) {
      p.windowEnded(sleeping(2000, 490));
      ASSERT_EQ(p.count(), 1) << "window " << i;
    }
  }
  for (const auto& [aloneMicros, kept] : {std::pair{1800, 0}, {1950, 2}, {2200, 2}}) {
    SCOPED_TRACE(aloneMicros);
    Pacer p(2);
    p.windowEnded(sleeping(2000, 600));
    ASSERT_EQ(p.count(), 1);
    p.windowEnded(sleeping(2000, 600));
    ASSERT_EQ(p.count(), 0);
    p.windowEnded(window(aloneMicros, 0));
    EXPECT_EQ(p.count(), kept);
  }
  Pacer p(1);
  int probes = 0;
  for (int i = 0; i < 2000; ++i) {
    p.windowEnded(sleeping(2000, 800));
    if (p.count() == 0) {
      ++probes;
      p.windowEnded(window(2000, 0));
      ASSERT_EQ(p.count(), 1);
    }
  }
  // Gaps of 2, 4, ... 32, then 32 each.
  EXPECT_GE(probes, 2000 / kLastGap);
  EXPECT_LE(probes, 5 + 2000 / kLastGap);
}

// A retry of more threads needs only come near the rate alone: where neither
// clearly wins, threads spare the main thread's processor.
TEST(Pacer, MoreThreadsWinARetryThatComesNearTheRateAlone) {
  for (const auto& [trialMicros, kept] : {std::pair{1000, 2}, {2040, 2}, {2300, 0}}) {
    SCOPED_TRACE(trialMicros);
    Pacer p(2);
    p.windowEnded(window(2000, 1));
    ASSERT_EQ(p.count(), 0);
    for (int i = 0; i < kFirstGap; ++i) p.windowEnded(window(2000, 0));
    ASSERT_EQ(p.count(), 2);
    p.windowEnded(window(trialMicros));
    EXPECT_EQ(p.count(), kept);
  }
}

// Retries where the mask's processors have no room cost nothing: they are
// not made while their gap grows, as if they had not paid, and at the
// longest gap one thread more is tried. Room shows as idle processor time,
// and a retry asks for as many more threads as it holds.
TEST(Pacer, TriesMoreThreadsOnlyWhereTheProcessorsHadRoom) {
  Pacer p(4);
  p.windowEnded(window(2000, 1));
  ASSERT_EQ(p.count(), 0);
  const auto alone = [](double idleProcessors) {
    Window w = window(2000, 0);
    w.idleNanos = static_cast<std::int64_t>(idleProcessors * static_cast<double>(w.wallNanos));
    return w;
  };
  int first = -1, retries = 0;
  constexpr int kWindows = 8 * kLastGap;
  for (int i = 0; i < kWindows; ++i) {
    p.windowEnded(alone(0.3));
    if (p.count() == 0) continue;
    EXPECT_EQ(p.count(), 1) << "window " << i << ": more than one thread where none had room";
    if (first < 0) first = i;
    ++retries;
    p.windowEnded(window(2500, 64, 1000));  // they still do not pay
    ASSERT_EQ(p.count(), 0);
  }
  EXPECT_GE(first, kLastGap) << "a retry before the gap grew to the longest";
  EXPECT_LE(retries, kWindows / kLastGap);
  int waited = 0;
  while (p.count() == 0 && waited <= kLastGap) {
    p.windowEnded(alone(1.2));
    ++waited;
  }
  ASSERT_EQ(p.count(), 1) << "one processor idle: one thread more";
  Window paying = window(1500);
  paying.idleNanos = 3 * paying.wallNanos;
  p.windowEnded(paying);
  ASSERT_EQ(p.count(), 1) << "kept: it paid";
  for (int i = 0; i <= kLastGap && p.count() == 1; ++i) p.windowEnded(paying);
  EXPECT_EQ(p.count(), 4) << "three more processors idle: up to the threads started";
}

// The main thread's sleep on its reader is room too, whatever else holds the
// processors: a run bound by its reader tries a thread again at the first
// gap where no processor was idle.
TEST(Pacer, CountsTheMainThreadsSleepAsRoom) {
  Pacer p(2);
  p.windowEnded(window(2000, 1));
  ASSERT_EQ(p.count(), 0);
  Window sleeping = window(2000, 0);
  sleeping.idleNanos = 0;
  sleeping.asleepNanos = sleeping.wallNanos * 8 / 10;
  for (int i = 1; i < kFirstGap; ++i) p.windowEnded(sleeping);
  ASSERT_EQ(p.count(), 0);
  p.windowEnded(sleeping);
  EXPECT_EQ(p.count(), 1) << "no retry where the main thread slept 0.8 of the window";
}

// The mask: a narrower one parks what it leaves no room for at once, also in
// the middle of a measurement; a wider one gives them back at the next
// retry, never more than were started.
TEST(Pacer, FollowsTheMaskWithinTheThreadsStarted) {
  Pacer p(4);
  p.capTo(1);
  EXPECT_EQ(p.count(), 1);
  p.capTo(0);
  EXPECT_EQ(p.count(), 0);
  for (int i = 0; i < 10; ++i) p.windowEnded(window(2000, 0));
  EXPECT_EQ(p.count(), 0) << "no retry past the mask";
  p.capTo(14);
  for (int i = 0; i < kLastGap && p.count() == 0; ++i) p.windowEnded(window(2000, 0));
  EXPECT_EQ(p.count(), 4);
  p.windowEnded(kPaying);
  EXPECT_EQ(p.count(), 4);

  // Narrowed while it measures: the measurement ends.
  p.windowEnded(kStarved);
  p.windowEnded(kStarved);
  ASSERT_EQ(p.count(), 2);
  p.capTo(3);
  EXPECT_EQ(p.count(), 3);
  p.windowEnded(kPaying);
  EXPECT_EQ(p.count(), 3);
}

}  // namespace
}  // namespace quarnel::random
