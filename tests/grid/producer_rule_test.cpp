// The rule that picks a producer: drawing threads only where the output is
// large enough, one per processor beside the main thread's, and never a
// block past those of the run's last draw.
#include "grid/producer_rule.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "random/engine/blocks.hpp"

namespace quarnel {
namespace {

constexpr LineBudget kUnbounded{true, 0};

LineBudget lines(std::uint64_t n) {
  return {false, n};
}

TEST(ProducerRule, ThreadsOnlyForLargeOutputsOfDrawsMadeAhead) {
  const random::DrawPlan three = random::planDraw(3), one = random::planDraw(1);
  const random::DrawPlan manySteps = random::planDraw(mpz_class("1000000000000000000000000000000"));
  EXPECT_TRUE(threadsWouldPay(80, three, lines(1000000)));
  EXPECT_TRUE(threadsWouldPay(2, three, kUnbounded));
  EXPECT_TRUE(threadsWouldPay(std::uint64_t{1} << 22, three, lines(1)));
  EXPECT_FALSE(threadsWouldPay((std::uint64_t{1} << 22) - 1, three, lines(1)));
  EXPECT_FALSE(threadsWouldPay(80, three, lines(24)));
  EXPECT_FALSE(threadsWouldPay(80, one, kUnbounded));        // no draws are made
  EXPECT_FALSE(threadsWouldPay(80, manySteps, kUnbounded));  // drawn one at a time
}

// Up to four for one-step draws, where the main thread is the bound beyond
// them, and up to eight for the slower two-step draws.
TEST(ProducerRule, OneDrawingThreadPerProcessorBesideTheMainThreadUpToACap) {
  const random::DrawPlan oneStep = random::planDraw(3);
  const random::DrawPlan twoSteps = random::planDraw(mpz_class("2147483561"));
  ASSERT_EQ(twoSteps.steps, 2u);
  for (const auto& [processors, one, two] : {std::tuple{0, 0, 0},
                                             {1, 0, 0},
                                             {2, 1, 1},
                                             {3, 2, 2},
                                             {5, 4, 4},
                                             {6, 4, 5},
                                             {9, 4, 8},
                                             {16, 4, 8}}) {
    EXPECT_EQ(drawingThreadCount(processors, oneStep), one) << processors << " processors";
    EXPECT_EQ(drawingThreadCount(processors, twoSteps), two) << processors << " processors";
  }
}

// A line of w columns takes at most w − 1 draws.
TEST(ProducerRule, BlocksReachTheRunsLastPossibleDraw) {
  constexpr std::uint64_t kB = random::kBlockDraws;
  EXPECT_EQ(blockLimit(2, lines(1)), 1u);
  EXPECT_EQ(blockLimit(kB + 1, lines(1)), 2u);
  EXPECT_EQ(blockLimit(kB, lines(1)), 1u);
  EXPECT_EQ(blockLimit(81, lines(kB)), 81u);
  EXPECT_EQ(blockLimit(80, kUnbounded), UINT64_MAX);
  EXPECT_EQ(blockLimit(std::uint64_t{1} << 40, lines(std::uint64_t{1} << 40)), UINT64_MAX);
}

}  // namespace
}  // namespace quarnel
