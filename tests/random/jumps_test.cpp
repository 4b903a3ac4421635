// Jumps of the generator: any distance, and whole strides at a time, lead
// where that many steps do.
#include "random/jumps.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/generator_states.hpp"

namespace quarnel::random {
namespace {

using test::states;
using test::stepped;

// A jump of any distance is where that many steps lead.
TEST(Advance, MatchesThatManySteps) {
  for (const StdGen g : states()) {
    for (const std::uint64_t n : {0u, 1u, 2u, 31u, 32u, 33u, 1000u}) {
      EXPECT_EQ(advance(g, n), stepped(g, n)) << n;
    }
    // Whole periods of the components leave them where they were.
    EXPECT_EQ(advance(g, std::uint64_t{2147483562} * 2147483398), g);
  }
}

// Steps times a count, past 2^64 too, is that many jumps of the steps.
TEST(Advance, OfStepsTimesACountIsThatManyJumpsOfTheSteps) {
  for (const StdGen g : states()) {
    EXPECT_EQ(advance(g, 40, 3), stepped(g, 120));
    EXPECT_EQ(advance(g, 7, 0), g);
    const std::uint64_t steps = std::uint64_t{1} << 40;
    const std::uint64_t times = (std::uint64_t{1} << 30) + 3;  // 2^70 + 3 · 2^40 steps
    StdGen byJumps = g;
    for (std::uint64_t k = 0; k < (std::uint64_t{1} << 30); k += std::uint64_t{1} << 20)
      byJumps = advance(byJumps, steps << 20);
    EXPECT_EQ(advance(g, steps, times), advance(byJumps, steps, 3));
  }
}

TEST(StrideJumps, EqualTheJumpOfTheWholeDistance) {
  for (const std::uint64_t stride : {std::uint64_t{1}, std::uint64_t{65536}, std::uint64_t{131072},
                                     std::uint64_t{2147483562} * 3})
    for (const StdGen g : states())
      for (const std::uint64_t count :
           {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
            std::uint64_t{1000003}, std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
        // stride · count may pass 2^64; each component's jump is taken
        // modulo its multiplier's order, which divides m − 1.
        const auto reduced = [&](std::uint64_t order) {
          return stride % order * (count % order) % order;
        };
        const StdGen want{advance({g.s1, 1}, reduced(kModulus1 - 1)).s1,
                          advance({1, g.s2}, reduced(kModulus2 - 1)).s2};
        EXPECT_EQ(StrideJumps(stride).after(g, count), want) << stride << " x " << count;
      }
}

}  // namespace
}  // namespace quarnel::random
