#include "random/draw.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/range.hpp"
#include "random/reference_draws.hpp"
#include "support/generator_states.hpp"

namespace quarnel::random {
namespace {

mpz_class power(const mpz_class& b, unsigned long e) {
  mpz_class p;
  mpz_pow_ui(p.get_mpz_t(), b.get_mpz_t(), e);
  return p;
}

// acc of an n-step draw from g, digit by digit as the range draw builds it.
mpz_class accumulator(StdGen g, std::size_t n) {
  return accumulate(g, n).first;
}

StdGen stepped(StdGen g, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) g = next(g).gen;
  return g;
}

// One freq of every class of draw: one step, two steps, three, just below,
// at and just above the digit counts where the accumulation changes method,
// and a few thousand decimal digits; positive, zero and negative.
std::vector<mpz_class> freqsOfEveryClass() {
  const mpz_class b = kBase;
  std::vector<mpz_class> freqs;
  for (const char* text : {"1",
                           "2",
                           "3",
                           "10",
                           "0",
                           "-1",
                           "-7",
                           "2147483559",
                           "2147483560",
                           "2147483561",
                           "2147483562",
                           "-2147483558",
                           "-2147483559",
                           "4611685644765240720",
                           "4611685644765240721",
                           "4611685644765240722",
                           "-4611685644765240718",
                           "-4611685644765240719",
                           "18446744073709551616",
                           "18446744073709551617"})
    freqs.emplace_back(text);
  for (unsigned long e : {3ul, 31ul, 32ul, 33ul, 64ul}) {
    freqs.push_back(power(b, e) - 1);
    freqs.push_back(power(b, e));
    freqs.push_back(power(b, e) + 1);
    freqs.push_back(-power(b, e));
  }
  const mpz_class big = power(10, 3000) + 12345;
  freqs.push_back(big);
  freqs.push_back(-big);
  return freqs;
}

TEST(ZeroDraw, AgreesWithTheRangeDrawStateForState) {
  for (const mpz_class& freq : freqsOfEveryClass()) {
    ZeroDraw zero(planDraw(freq));
    const int draws = zero.plan().steps > 3 ? 100 : 5000;
    StdGen fast = test::kPinnedState, slow = fast;
    for (int i = 0; i < draws; ++i) {
      const auto [value, gen] = randomIvalInteger(0, freq - 1, slow);
      slow = gen;
      const bool gotZero = zero(fast);
      ASSERT_EQ(gotZero, value == 0) << "freq=" << freq.get_str() << " draw " << i;
      ASSERT_EQ(fast, slow) << "freq=" << freq.get_str() << " draw " << i;
    }
  }
}

// Large ranges almost never give 0 by chance, so the freqs here are made to
// divide the accumulator of a known state: the draw from that state is 0.
TEST(ZeroDraw, FindsTheZeroDrawOfEveryStepCount) {
  const mpz_class b = kBase;
  for (std::size_t steps : {std::size_t{2}, std::size_t{3}, std::size_t{33}, std::size_t{350}}) {
    int found = 0;
    StdGen g{1, 1};
    for (int attempt = 0; attempt < 50 && found < 4; ++attempt, g = next(g).gen) {
      const mpz_class acc = accumulator(g, steps);
      for (unsigned long p : {2ul, 3ul, 5ul, 7ul}) {
        // A positive freq f gives 0 when f divides acc; a negative one when
        // its range size 2 − f divides acc + 1.
        for (const bool negative : {false, true}) {
          const mpz_class target = negative ? mpz_class(acc + 1) : acc;
          if (target % p != 0) continue;
          const mpz_class size = target / p;
          if (iLogBase(b, size) != steps) continue;
          const mpz_class freq = negative ? mpz_class(2 - size) : size;
          ZeroDraw zero(planDraw(freq));
          StdGen after = g;
          EXPECT_TRUE(zero(after)) << "freq=" << freq.get_str();
          EXPECT_EQ(randomIvalInteger(0, freq - 1, g).first, 0) << "freq=" << freq.get_str();
          EXPECT_EQ(after, stepped(g, steps)) << "freq=" << freq.get_str();
          ++found;
        }
      }
    }
    EXPECT_GE(found, 4) << steps << " steps";
  }
}

TEST(ZeroDraw, SmallFreqsFollowTheParityOfTheStepValue) {
  // kBase is odd, so acc = kBase + x is even exactly when x is odd.
  ZeroDraw two(planDraw(2)), zeroFreq(planDraw(0)), one(planDraw(1));
  StdGen g{1, 1};
  for (int i = 0; i < 10000; ++i) {
    const Step s = next(g);
    StdGen a = g, c = g, d = g;
    ASSERT_EQ(two(a), s.value % 2 == 1);
    ASSERT_EQ(zeroFreq(c), s.value % 2 == 0);
    ASSERT_TRUE(one(d));
    ASSERT_EQ(a, s.gen);
    ASSERT_EQ(c, s.gen);
    ASSERT_EQ(d, s.gen);
    g = s.gen;
  }
}

TEST(PlanDraw, RangeOfEachSignOfFreq) {
  struct Case {
    const char* freq;
    const char* low;
    const char* size;
    std::size_t steps;
  };
  const Case cases[] = {
      {"1", "0", "1", 1},
      {"7", "0", "7", 1},
      {"0", "-1", "2", 1},
      {"-5", "-6", "7", 1},
      {"2147483561", "0", "2147483561", 2},
      {"-2147483559", "-2147483560", "2147483561", 2},
      {"4611685644765240721", "0", "4611685644765240721", 3},
  };
  for (const Case& c : cases) {
    const DrawPlan plan = planDraw(mpz_class(c.freq));
    EXPECT_EQ(plan.low.get_str(), c.low) << c.freq;
    EXPECT_EQ(plan.size.get_str(), c.size) << c.freq;
    EXPECT_EQ(plan.steps, c.steps) << c.freq;
    EXPECT_EQ(plan.target, -plan.low) << c.freq;
  }
}

TEST(FromDigits, EqualsDigitByDigitAccumulation) {
  std::vector<mpz_class> powers{mpz_class(kBase)};
  while (powers.size() < 12) powers.push_back(powers.back() * powers.back());
  gmp_randclass random(gmp_randinit_mt);
  random.seed(7);
  std::vector<std::uint32_t> digits;
  mpz_class want = 0;
  for (std::size_t count = 1; count <= 1100; ++count) {
    digits.push_back(
        static_cast<std::uint32_t>(mpz_class(random.get_z_range(2147483562)).get_ui() + 1));
    want = want * kBase + digits.back();
    ASSERT_EQ(fromDigits(digits.data(), digits.size(), powers), want) << count << " digits";
  }
}

}  // namespace
}  // namespace quarnel::random
