#include "random/std_gen.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/generator_states.hpp"

namespace quarnel::random {
namespace {

using test::states;

constexpr std::int64_t kSeed1Max = 2147483562;
constexpr std::int64_t kSeed2Max = 2147483398;

// The step as its definition states it, in 64-bit arithmetic.
Step directStep(StdGen g) {
  const auto t1 = static_cast<std::int32_t>(std::int64_t{40014} * g.s1 % 2147483563);
  const auto t2 = static_cast<std::int32_t>(std::int64_t{40692} * g.s2 % 2147483399);
  std::int32_t z = t1 - t2;
  if (z < 1) z += 2147483562;
  return {z, {t1, t2}};
}

// Seeds that exercise the decomposition: both ends of the range, every
// neighbourhood of a multiple of the quotient q, and a stride through the rest.
std::vector<std::int32_t> seedsToTry(std::int64_t max, std::int64_t q) {
  std::vector<std::int32_t> seeds;
  for (std::int64_t s = 1; s <= 20000; ++s) seeds.push_back(static_cast<std::int32_t>(s));
  for (std::int64_t s = max - 20000; s <= max; ++s) seeds.push_back(static_cast<std::int32_t>(s));
  for (std::int64_t m = q; m <= max; m += q)
    for (std::int64_t s = m - 2; s <= m + 2 && s <= max; ++s)
      seeds.push_back(static_cast<std::int32_t>(s));
  for (std::int64_t s = 1; s <= max; s += 7919) seeds.push_back(static_cast<std::int32_t>(s));
  return seeds;
}

TEST(Next, KnownSteps) {
  struct Case {
    StdGen from;
    std::int32_t value;
    StdGen to;
  };
  const Case cases[] = {
      {{1, 1}, 2147482884, {40014, 40692}},
      {{2147483562, 2147483398}, 842, {2147443549, 2147442707}},
      // 40014·1 and 40692·689968495 agree modulo their moduli: z = 0 folds to the top.
      {{1, 689968495}, 2147483562, {40014, 40014}},
  };
  for (const Case& c : cases) {
    const Step s = next(c.from);
    EXPECT_EQ(s.value, c.value) << c.from.s1 << "," << c.from.s2;
    EXPECT_EQ(s.gen, c.to) << c.from.s1 << "," << c.from.s2;
  }
}

TEST(Next, SchrageStepEqualsTheDirectProduct) {
  const std::vector<std::int32_t> firsts = seedsToTry(kSeed1Max, 53668);
  const std::vector<std::int32_t> seconds = seedsToTry(kSeed2Max, 52774);
  // Pair each first seed with a second seed from across the other range, so
  // that both components and the fold of their difference vary.
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    const StdGen g{firsts[i], seconds[(i * 7 + 3) % seconds.size()]};
    const Step got = next(g), want = directStep(g);
    ASSERT_EQ(got.gen, want.gen) << g.s1 << "," << g.s2;
    ASSERT_EQ(got.value, want.value) << g.s1 << "," << g.s2;
  }
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    const StdGen g{firsts[(i * 13 + 5) % firsts.size()], seconds[i]};
    const Step got = next(g), want = directStep(g);
    ASSERT_EQ(got.gen, want.gen) << g.s1 << "," << g.s2;
    ASSERT_EQ(got.value, want.value) << g.s1 << "," << g.s2;
  }
}

TEST(Next, AChainStaysInRangeAndNeverYieldsZero) {
  StdGen g{1, 1};
  for (int i = 0; i < 200000; ++i) {
    const Step s = next(g);
    ASSERT_GE(s.value, 1);
    ASSERT_LE(s.value, kSeed1Max);
    ASSERT_GE(s.gen.s1, 1);
    ASSERT_LE(s.gen.s1, kSeed1Max);
    ASSERT_GE(s.gen.s2, 1);
    ASSERT_LE(s.gen.s2, kSeed2Max);
    g = s.gen;
  }
}

TEST(CreateStdGen, KnownSeeds) {
  struct Case {
    const char* seed;
    StdGen gen;
  };
  const Case cases[] = {
      {"0", {1, 1}},
      {"5", {6, 1}},
      {"-5", {6, 1}},
      {"2147483561", {2147483562, 1}},
      {"2147483562", {1, 2}},
      {"2147483563", {2, 2}},
      {"4611685296872903676", {1, 1}},  // 2147483562 × 2147483398
      {"13582500000000", test::kPinnedState},
      {"10000000000000000000000000000000000000007", {46635048, 1030998411}},
      {"1606938044258990275541962092341162602522202993782792835301376", {375548339, 2028278932}},
      {"-1606938044258990275541962092341162602522202993782792835301376", {375548339, 2028278932}},
  };
  for (const Case& c : cases) EXPECT_EQ(createStdGen(mpz_class(c.seed)), c.gen) << c.seed;
}

TEST(CreateStdGen, SeedsAtTheTopOfBothDivisors) {
  // 2147483562·q + r with q = 2147483397 and r = 2147483561 gives both seeds
  // their largest values.
  const mpz_class top = mpz_class(2147483562) * 2147483397 + 2147483561;
  EXPECT_EQ(createStdGen(top), (StdGen{2147483562, 2147483398}));
  EXPECT_EQ(createStdGen(top + 1), (StdGen{1, 1}));
}

}  // namespace
}  // namespace quarnel::random
