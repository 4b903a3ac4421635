// The grid as it reaches standard output, byte for byte, with the clocks
// pinned so that the seed is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/grid_model.hpp"
#include "support/launch.hpp"

namespace quarnel::test {
namespace {

struct Case {
  std::size_t width;
  std::size_t height;
  std::string freq;
  long seconds = kSeconds;
  long cpuMicros = kCpuMicros;
};

std::string describe(const Case& c) {
  return "quarnel " + std::to_string(c.width) + " " + std::to_string(c.height) + " " + c.freq +
         " with clocks " + std::to_string(c.seconds) + " s, " + std::to_string(c.cpuMicros) + " us";
}

Outcome runPinned(const Case& c) {
  return run({.args = {std::to_string(c.width), std::to_string(c.height), c.freq},
              .env = pinnedClocks(c.seconds, c.cpuMicros)});
}

void expectModelGrid(const Case& c) {
  SCOPED_TRACE(describe(c));
  const Outcome o = runPinned(c);
  EXPECT_EQ(o.out, model::grid(c.width, c.height, mpz_class(c.freq), c.seconds, c.cpuMicros));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// Draws of one step, of two (from 2147483561 on) and of three or more, for
// positive, zero and negative freq.
const std::vector<std::string> kFreqs = {
    "1",
    "2",
    "3",
    "0",
    "-1",
    "-6",
    "2147483560",
    "2147483561",
    "1180591620717411303424",   // 2^70
    "-1180591620717411303424",  // 2^70 below zero
};

TEST(Grid, NarrowLinesMatchTheModelForEveryClassOfFreq) {
  for (std::size_t width : {0, 1, 2, 3, 4, 5, 77, 64})
    for (const std::string& freq : kFreqs) expectModelGrid({width, 6, freq});
}

TEST(Grid, LinesAroundTheBufferSizeMatchTheModel) {
  for (std::size_t width : {8191, 8192, 8193, 10000, 16384})
    for (const char* freq : {"1", "2", "3", "0", "-1"}) expectModelGrid({width, 3, freq});
}

TEST(Grid, OtherClockReadingsGiveTheModelsGrid) {
  expectModelGrid({40, 30, "3", 0, 0});
  expectModelGrid({40, 30, "3", 1700000000, 999999});
  expectModelGrid({40, 30, "3", 1700000000, 1000000});  // user time past a whole second
  expectModelGrid({40, 30, "3", 1700000001, 999999});
}

// With large freq a pair is rare, and a grid of bars would hide a draw that
// takes the wrong number of steps or truncates its bounds. These clocks and
// freqs were chosen so that the first draw of the run gives 0: the first
// line ends in a pair only if that draw is computed exactly.
TEST(Grid, LargeFreqsPlaceTheirRarePairWhereTheDrawGivesZero) {
  const std::vector<Case> cases = {
      // One step: its value is 2147483559, the one that gives 0.
      {12, 2, "2147483560", 1068767890581702, 851},
      // Two steps: the second gives 2147483561.
      {12, 2, "2147483561", 300229608764035, 1587},
      // Three and four steps beyond 64 bits: freq divides the accumulator
      // of the first draw (or, below zero, 2 - freq divides it plus one).
      {12, 2, "6099036368457540491791029729"},
      {12, 2, "-1742581819559297283368865635"},
      {12, 2, "13097580339203707132613091790736274914"},
      {12, 2, "-3742165811201059180746597654496078545"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c));
    const std::string bars(12, '|');
    const std::string expected = bars.substr(2) + "><\n" + bars + "\n";
    ASSERT_EQ(model::grid(c.width, c.height, mpz_class(c.freq), c.seconds, c.cpuMicros), expected);
    const Outcome o = runPinned(c);
    EXPECT_EQ(o.out, expected);
    EXPECT_EQ(o.status, 0);
  }
}

// A freq of some 200 digits: a pair has a chance of 10^-200, so a grid of
// bars alone would pass for almost any wrong draw. The freq is made from the
// accumulator of one draw of the pinned run (the first from draw 1000 on
// that has a small factor m, divided by it): only that draw gives 0, and
// only a draw that takes all its steps exactly finds it.
TEST(Grid, HugeFreqGivesBarsAndOnePairWhereItsDrawIsZero) {
  constexpr std::size_t kWidth = 50, kHeight = 40;
  const mpz_class base = 2147483561;
  std::size_t steps = 1;  // base-b digits of 10^200, the steps of each draw
  mpz_class power = base;
  for (const mpz_class huge("1" + std::string(200, '0')); power <= huge; power *= base) ++steps;
  model::Gen g = model::createStdGen(model::seedFromClocks(kSeconds, kCpuMicros));
  for (std::size_t i = 0; i < 1000 * steps; ++i) model::next(g);
  mpz_class freq;
  for (int draw = 1000; freq == 0; ++draw) {
    ASSERT_LT(draw, 1900);  // 49 draws a line, all of them bars
    mpz_class acc = 1;
    for (std::size_t i = 0; i < steps; ++i) acc = acc * base + model::next(g);
    for (unsigned long m = 2; m < 1000 && freq == 0; ++m)
      if (mpz_divisible_ui_p(acc.get_mpz_t(), m)) freq = acc / m;
  }
  ASSERT_GE(freq, power / base);  // as many steps as 10^200 takes
  const std::string expected = model::grid(kWidth, kHeight, freq, kSeconds, kCpuMicros);
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '>'), 1);
  const Outcome o = runPinned({kWidth, kHeight, freq.get_str()});
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// Written out by hand from the generator's first steps, independently of the
// model, so that a fault shared by model and program still shows.
TEST(Grid, KnownGridsForKnownClocks) {
  struct Golden {
    std::size_t width;
    std::size_t height;
    const char* freq;
    long seconds;
    long cpuMicros;
    const char* out;
  };
  const Golden goldens[] = {
      // Seed 13582500000000 gives the state (1813953913, 6325). Its first
      // steps give 497552045, 1318730358, 179302694 and 892979890; with
      // freq 3 the draws (2147483561 + x) mod 3 are 1, 2, 1, 0: three bars
      // at the right end, then a pair.
      {10, 5, "3", kSeconds, kCpuMicros,
       "|><||><|||\n"
       "||||||||><\n"
       "><||><><||\n"
       "><||||><><\n"
       "><||><><||\n"},
      // Seed 0 gives the state (1, 1), whose steps give 2147482884,
      // 2092764894, 1390461064 and 715295839: with freq 2 a draw is 0 when
      // the step is odd, with freq 10 the draws are 5, 5, 5 and 0.
      {8, 3, "2", 0, 0, "|><><|||\n||><||||\n><><><><\n"},
      {8, 3, "10", 0, 0, "|||><|||\n||||||||\n||||||||\n"},
      // freq 1: every draw gives 0.
      {5, 2, "1", kSeconds, kCpuMicros, "|><><\n|><><\n"},
      {4, 2, "1", kSeconds, kCpuMicros, "><><\n><><\n"},
  };
  for (const Golden& g : goldens) {
    const Case c{g.width, g.height, g.freq, g.seconds, g.cpuMicros};
    SCOPED_TRACE(describe(c));
    const Outcome o = runPinned(c);
    EXPECT_EQ(o.out, g.out);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(model::grid(c.width, c.height, mpz_class(c.freq), c.seconds, c.cpuMicros), g.out)
        << "the model disagrees with the hand-made grid";
  }
}

}  // namespace
}  // namespace quarnel::test
