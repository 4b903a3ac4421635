/*
 * Checks iLogBase against a plain recursion and fixed answers, and randomIvalInteger, the draw
 * defined in reference_draws.cpp, against known draws and the properties a draw must keep. The
 * iLogBase tests place their arguments on and beside powers of the base, then around powers of two
 * and on random big values. Two of the draw tests pass the returned state on to the next draw and
 * compare it with a state reached through next alone, so a wrong number of steps shows even when
 * the value is in range.
 */
#include "random/range.hpp"

#include <gtest/gtest.h>

#include <string>

#include "random/reference_draws.hpp"
#include "support/generator_states.hpp"

namespace quarnel::random {
namespace {

// The number of steps as its definition reads: one more for every division.
std::size_t recursiveILogBase(const mpz_class& b, const mpz_class& i) {
  // The base must be at least 2, since dividing by 1 would never bring i below b.
  if (i < b) return 1;
  return 1 + recursiveILogBase(b, mpz_class(i / b));
}

mpz_class power(const mpz_class& b, unsigned long e) {
  mpz_class p;
  mpz_pow_ui(p.get_mpz_t(), b.get_mpz_t(), e);
  return p;
}

StdGen stepped(StdGen g, std::size_t steps) {
  for (std::size_t i = 0; i < steps; ++i) g = next(g).gen;
  return g;
}

TEST(ILogBase, BoundariesOfTheDrawBase) {
  const mpz_class b = kBase;
  struct Case {
    const char* k;
    std::size_t steps;
  };
  // The square of 2147483561 is 4611685644765240721, so the number just below it is the last that
  // two steps cover, and the square itself is the first to need three.
  const Case cases[] = {
      {"1", 1},
      {"2147483560", 1},
      {"2147483561", 2},
      {"4611685644765240720", 2},
      {"4611685644765240721", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(iLogBase(b, mpz_class(c.k)), c.steps) << c.k;
}

TEST(ILogBase, AgreesWithTheRecursionAroundEveryPower) {
  // Small bases make many digits per bit length; the draw base and a base
  // just above 2^32 make few. The neighbours of b^e are where an estimate
  // from the bit length goes wrong.
  const char* bases[] = {"2", "3", "10", "255", "65537", "2147483561", "4294967311"};
  for (const char* text : bases) {
    const mpz_class b(text);
    const unsigned long maxExponent = b < 1000 ? 200 : 12;
    for (unsigned long e = 0; e <= maxExponent; ++e) {
      const mpz_class p = power(b, e);
      for (long d = -2; d <= 2; ++d) {
        const mpz_class i = p + d;
        // For e = 0 the power is 1 and i starts at -1; only sizes of 1 or more are compared.
        if (i < 1) continue;
        ASSERT_EQ(iLogBase(b, i), recursiveILogBase(b, i)) << "b=" << text << " i=" << i.get_str();
      }
    }
  }
}

TEST(ILogBase, AgreesWithTheRecursionAroundPowersOfTwo) {
  const mpz_class b = kBase;
  for (unsigned long bits = 1; bits <= 2000; ++bits) {
    const mpz_class p = power(2, bits);
    // Arithmetic in gmpxx yields expression types, so the neighbours are turned into mpz_class to
    // give the list one element type.
    for (const mpz_class& i : {mpz_class(p - 1), p, mpz_class(p + 1)})
      ASSERT_EQ(iLogBase(b, i), recursiveILogBase(b, i)) << i.get_str();
  }
}

TEST(ILogBase, AgreesWithTheRecursionOnRandomBigValues) {
  gmp_randclass random(gmp_randinit_mt);
  random.seed(20240611);
  const mpz_class b = kBase;
  for (int n = 0; n < 300; ++n) {
    // At n = 299 this asks for 29004 bits; adding 1 keeps i positive even when every bit is zero.
    const mpz_class i = random.get_z_bits(1 + n * 97) + 1;
    ASSERT_EQ(iLogBase(b, i), recursiveILogBase(b, i)) << i.get_str();
  }
}

TEST(RandomIvalInteger, KnownDraws) {
  struct Case {
    const char* low;
    const char* high;
    StdGen from;
    const char* value;
    StdGen to;
  };
  // The two rows between 0 and -1 agree because the bounds are put in order first: the size is 2,
  // 4294966445 mod 2 = 1, and -1 + 1 = 0.
  const Case cases[] = {
      // acc = 2147483561 + 2147482884 = 4294966445, and 4294966445 mod 10 = 5.
      {"0", "9", {1, 1}, "5", {40014, 40692}},
      {"0", "-1", {1, 1}, "0", {40014, 40692}},
      {"-1", "0", {1, 1}, "0", {40014, 40692}},
      // 2147483561 values: two steps.
      {"0", "2147483560", {1, 1}, "2092764894", {1601120196, 1655838864}},
      {"0",
       "4611685644765240720",
       test::kPinnedState,
       "2831951765375947532",
       {589559364, 410256670}},
      {"0",
       "1000000000000000000000000000000",
       {1, 1},
       "277236323986077083668414953080",
       {439883729, 1872071452}},
      {"7",
       "-10000000000000000000000000",
       {12345, 67890},
       "-1545972491607989848572675",
       {1781664868, 1466655166}},
      // −b³ .. b³: 2·b³ + 1 values, four steps.
      {"-9903519110633040152555287481",
       "9903519110633040152555287481",
       {2147483562, 2147483398},
       "252346053658414608759862940",
       {1707599834, 275411947}},
  };
  for (const Case& c : cases) {
    const auto [value, gen] = randomIvalInteger(mpz_class(c.low), mpz_class(c.high), c.from);
    EXPECT_EQ(value.get_str(), c.value) << c.low << ".." << c.high;
    EXPECT_EQ(gen, c.to) << c.low << ".." << c.high;
  }
}

TEST(RandomIvalInteger, SingleValueRangeStillTakesAStep) {
  StdGen g{1, 1};
  for (int i = 0; i < 100; ++i) {
    // A range of size 1 needs one step, and any accumulator mod 1 is 0, so the value stays 5 while
    // the state moves on.
    const auto [value, gen] = randomIvalInteger(5, 5, g);
    ASSERT_EQ(value, 5);
    ASSERT_EQ(gen, next(g).gen);
    g = gen;
  }
}

TEST(RandomIvalInteger, StaysInRangeAndTakesILogBaseSteps) {
  const char* bounds[][2] = {
      {"0", "1"},
      {"-3", "3"},
      {"0", "2147483559"},
      {"0", "2147483560"},
      {"-4611685644765240720", "0"},
      {"0", "4611685644765240720"},
      {"100000000000000000000000000000000000000000", "-1"},
  };
  StdGen g = test::kPinnedState;
  for (const auto& [lowText, highText] : bounds) {
    const mpz_class l(lowText), h(highText);
    const mpz_class lo = l < h ? l : h, hi = l < h ? h : l;
    // The size counts both ends: 0 to 2147483559 holds 2147483560 values and takes one step, while
    // one value more takes two.
    const std::size_t steps = iLogBase(kBase, mpz_class(hi - lo + 1));
    for (int i = 0; i < 500; ++i) {
      const auto [value, gen] = randomIvalInteger(l, h, g);
      ASSERT_GE(value, lo) << lowText << ".." << highText;
      ASSERT_LE(value, hi) << lowText << ".." << highText;
      ASSERT_EQ(gen, stepped(g, steps)) << lowText << ".." << highText;
      g = gen;
    }
  }
}

}  // namespace
}  // namespace quarnel::random
