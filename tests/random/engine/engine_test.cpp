// The batch kernels against the one-draw-at-a-time path: the same step
// values and the same outcomes, on every kernel set this processor can run
// and for every class of draw the kernels take.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "random/draw.hpp"
#include "random/engine/divisor.hpp"
#include "random/engine/engine_cases.hpp"
#include "random/engine/kernels.hpp"
#include "random/engine/lanes.hpp"
#include "random/jumps.hpp"
#include "random/range.hpp"

namespace quarnel::random {
namespace {

using namespace test;

TEST(EngineJump, LanesHoldTheNextSteps) {
  for (const StdGen g : states()) {
    const LaneStart lanes = laneStart(g);
    for (std::size_t i = 0; i < kLanes; ++i) {
      const StdGen s = stepped(g, i + 1);
      EXPECT_EQ(lanes.s1[i], static_cast<std::uint32_t>(s.s1));
      EXPECT_EQ(lanes.s2[i], static_cast<std::uint32_t>(s.s2));
    }
  }
}

// The zero tests against plain remainders, on step values around every
// residue that matters: the multiples of the size and their neighbours.
TEST(EngineDivisor, OneStepTestIsTheRemainderTest) {
  for (const std::uint32_t size : {2u, 3u, 7u, 12u, 1024u, 1000000007u, 2147483559u, 2147483560u}) {
    for (const std::uint32_t target : {0u, size - 1, size / 2}) {
      const OneStepTest t = oneStepTest(size, target);
      std::vector<std::uint32_t> values = {1, 2, 3, 2147483561, 2147483562};
      constexpr std::uint64_t kLow = kBase + 1, kHigh = kBase + 2147483562;
      for (std::uint64_t acc = kLow; acc <= kHigh; acc += (kHigh - kLow) / 1000) {
        const std::uint64_t multiple = acc - acc % size + target;
        for (std::uint64_t near = multiple - 1; near <= multiple + 1; ++near)
          if (near >= kLow && near <= kHigh)
            values.push_back(static_cast<std::uint32_t>(near - kBase));
      }
      for (const std::uint32_t x : values) {
        const bool zero = (kBase + std::uint64_t{x}) % size == target;
        ASSERT_EQ(oneStepZero(t, x), zero) << size << " " << target << " " << x;
      }
    }
  }
}

TEST(EngineDivisor, TwoStepTestIsTheRemainderTest) {
  std::mt19937_64 rng(7);
  for (const std::uint64_t size : {std::uint64_t{2147483561}, std::uint64_t{4294967296},
                                   std::uint64_t{6442450941}, std::uint64_t{4611685644765240720}}) {
    for (const std::uint64_t target : {std::uint64_t{0}, size - 1}) {
      const TwoStepTest t = twoStepTest(size, target);
      for (int i = 0; i < 20000; ++i) {
        const auto x1 = static_cast<std::uint32_t>(1 + rng() % 2147483562);
        auto x2 = static_cast<std::uint32_t>(1 + rng() % 2147483562);
        const std::uint64_t acc = (kBase + std::uint64_t{x1}) * kBase;
        if (i % 2) {  // aim at the residue itself, so that zeros are tested too
          const std::uint64_t want = (target + size - (acc % size)) % size;
          if (want >= 1 && want <= 2147483562) x2 = static_cast<std::uint32_t>(want);
        }
        ASSERT_EQ(twoStepZero(t, x1, x2), (acc + x2) % size == target) << size << " " << x1;
      }
    }
  }
}

// Each kernel set, over several batches (the lanes carry on from one call to
// the next), gives the step values of next and the zeros of the range draw.
TEST(EngineKernels, StepValuesAreTheGeneratorsSteps) {
  for (const Kernels& k : kernelSets()) {
    for (const StdGen start : states()) {
      LaneStart lanes = laneStart(start);
      std::vector<std::uint32_t> values(3 * kLanes);
      StdGen g = start;
      for (int call = 0; call < 3; ++call) {
        k.testProbes.stepValues(lanes, values.data(), 3);
        for (std::size_t i = 0; i < values.size(); ++i) {
          const Step s = next(g);
          g = s.gen;
          ASSERT_EQ(values[i], static_cast<std::uint32_t>(s.value)) << k.name << " " << i;
        }
      }
    }
  }
}

// States from which the draw at position `at` of a one-step plan gives 0,
// for the first and the last zero step value, each reached from a positive
// and from a non-positive difference of the components. Random states
// almost never meet a zero of a large size.
std::vector<StdGen> zeroStates(const DrawPlan& plan, std::uint64_t at) {
  constexpr std::uint64_t kFold = kBase + 1;  // m1 − 1, the last step value
  const auto size = mpz_get_ui(plan.size.get_mpz_t());
  const auto target = mpz_get_ui(plan.target.get_mpz_t());
  const std::uint64_t first = (target + size - kBase % size) % size;  // kBase + x ≡ target
  const std::uint64_t low = first == 0 ? size : first;
  std::vector<StdGen> out;
  for (const std::uint64_t x : {low, low + (kFold - low) / size * size}) {
    std::vector<StdGen> after;  // the state whose step value is x
    if (x + 1 < kModulus1) after.push_back({static_cast<std::int32_t>(x + 1), 1});
    if (x >= kFold - kModulus2 + 2) after.push_back({1, static_cast<std::int32_t>(1 + kFold - x)});
    // One step before it, and `at` more: the orders of the components
    // divide their periods' product.
    for (const StdGen t : after)
      out.push_back(advance(t, std::uint64_t{kModulus1 - 1} * (kModulus2 - 1) - 1 - at));
  }
  return out;
}

TEST(EngineKernels, OutcomeBitsAreTheDrawsZeros) {
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : kBatchFreqs) {
      const DrawPlan plan = planDraw(mpz_class(freq));
      ASSERT_LE(plan.steps, 2u) << freq;
      const auto size = mpz_get_ui(plan.size.get_mpz_t());
      const auto target = mpz_get_ui(plan.target.get_mpz_t());
      const OneStepTest one = plan.steps == 1 ? oneStepTest(static_cast<std::uint32_t>(size),
                                                            static_cast<std::uint32_t>(target))
                                              : OneStepTest{};
      const TwoStepTest two = plan.steps == 2 ? twoStepTest(size, target) : TwoStepTest{};
      std::vector<StdGen> starts = states();
      if (plan.steps == 1) {
        for (const std::uint64_t at : {0u, 7u, 8u, 15u, 16u, 31u, 97u}) {
          for (const StdGen g : zeroStates(plan, at)) starts.push_back(g);
        }
      }
      for (const StdGen start : starts) {
        LaneStart lanes = laneStart(start);
        ZeroDraw reference(plan);
        StdGen g = start;
        std::uint32_t bits[4];
        for (int call = 0; call < 2; ++call) {
          if (plan.steps == 1) {
            k.testProbes.oneStepBits(lanes, one, bits, 4);
          } else {
            k.testProbes.twoStepBits(lanes, two, bits, 4);
          }
          for (std::size_t i = 0; i < 128; ++i)
            ASSERT_EQ((bits[i / 32] >> (i % 32) & 1) != 0, reference(g))
                << k.name << " freq " << freq << " draw " << i;
        }
      }
    }
  }
}

// The outcomes of the 32 two-step draws that the lanes give, worked out by
// plain remainders: lane i holds the state of step i + 1 of every group of
// kLanes steps, and each group is a^kLanes times the one before.
std::uint32_t twoStepWord(const LaneStart& lanes, std::uint64_t size, std::uint64_t target) {
  constexpr std::uint64_t m1 = kModulus1, m2 = kModulus2;
  std::uint64_t jump1 = 1, jump2 = 1;
  for (std::size_t i = 0; i < kLanes; ++i) {
    jump1 = jump1 * kMultiplier1 % m1;
    jump2 = jump2 * kMultiplier2 % m2;
  }
  std::uint64_t s1[kLanes], s2[kLanes];
  for (std::size_t i = 0; i < kLanes; ++i) s1[i] = lanes.s1[i], s2[i] = lanes.s2[i];
  std::uint64_t values[64];
  for (std::size_t step = 0; step < 64; ++step) {
    const std::size_t i = step % kLanes;
    const auto z = static_cast<std::int64_t>(s1[i]) - static_cast<std::int64_t>(s2[i]);
    values[step] = static_cast<std::uint64_t>(z < 1 ? z + 2147483562 : z);
    s1[i] = s1[i] * jump1 % m1;
    s2[i] = s2[i] * jump2 % m2;
  }
  std::uint32_t word = 0;
  for (std::size_t j = 0; j < 32; ++j) {
    const std::uint64_t acc = (kBase + values[2 * j]) * kBase + values[2 * j + 1];
    word |= static_cast<std::uint32_t>(acc % size == target) << j;
  }
  return word;
}

// Two-step draws that give 0 are as rare for random states, and two step
// values in a row are hard to aim at from a state. The lanes are set
// directly instead: the lane pair of draw j holds the first accumulator in
// reach with the target residue. Every kernel set must give the word that
// plain remainders give, with that draw's zero in it.
TEST(EngineKernels, TwoStepZerosFromLanesSetToThem) {
  constexpr std::uint64_t kFold = kBase + 1;  // m1 − 1, the last step value
  const auto valueLane = [](LaneStart& lanes, std::size_t i, std::uint64_t x) {
    lanes.s1[i] = x == kFold ? 1 : static_cast<std::uint32_t>(x + 1);  // s1 − s2 folds to x
    lanes.s2[i] = 1;
  };
  for (const char* freq : kBatchFreqs) {
    const DrawPlan plan = planDraw(mpz_class(freq));
    if (plan.steps != 2) continue;
    const auto size = mpz_get_ui(plan.size.get_mpz_t());
    const auto target = mpz_get_ui(plan.target.get_mpz_t());
    const TwoStepTest test = twoStepTest(size, target);
    const std::uint64_t low = (kBase + 1) * kBase + 1;
    std::uint64_t acc = low + (target + size - low % size) % size;
    std::uint64_t x1 = acc / kBase - kBase, x2 = acc % kBase;
    if (x2 == 0) x1 -= 1, x2 = kBase;
    ASSERT_TRUE(x1 >= 1 && x1 <= kFold && x2 >= 1 && x2 <= kFold) << freq;
    for (const std::size_t draw : {0u, 3u, 4u, 7u}) {  // the draws of the first group
      LaneStart lanes = laneStart(kPinnedState);
      valueLane(lanes, 2 * draw, x1);
      valueLane(lanes, 2 * draw + 1, x2);
      const std::uint32_t expected = twoStepWord(lanes, size, target);
      ASSERT_EQ(expected >> draw & 1, 1u) << freq << " draw " << draw;
      for (const Kernels& k : kernelSets()) {
        LaneStart copy = lanes;
        std::uint32_t word = 0;
        k.testProbes.twoStepBits(copy, test, &word, 1);
        EXPECT_EQ(word, expected) << k.name << " freq " << freq << " draw " << draw;
      }
    }
  }
}

// The two-step zero test for a size 2^s · odd multiplies u = acc + addend
// by odd's inverse and rotates right by s: the multiples of the size, and
// they alone, land at or below the limit. A rotation by j < s instead takes
// u of residue odd · 2^j for zeros too when u is small enough (u < 2^63
// always, so for j = s − 1), and a test without the rotation takes those of
// residue odd for s = 1 and 2 (for s = 2 with u < 2^62). Planted draws of
// those residues, and of 0, decide each case: every kernel set must give the
// draw's own outcome, as bits and as bytes, wherever in its lanes the
// planted draw falls.
TEST(EngineKernels, TwoStepRotationCasesGiveTheDrawsOutcome) {
  struct Case {
    const char* freq;
    std::uint32_t shift;
  };
  const Case cases[] = {{"2147483561", 0},  {"-2147483559", 0},         {"2147483562", 1},
                        {"-2147483560", 1}, {"2147483564", 2},          {"-2147483562", 2},
                        {"2147483576", 3},  {"4611685644765240720", 4}, {"4294967296", 32}};
  const auto rotr = [](std::uint64_t y, std::uint32_t j) {
    return j == 0 ? y : (y >> j) | (y << (64 - j));
  };
  for (const Case& c : cases) {
    const DrawPlan plan = planDraw(mpz_class(c.freq));
    ASSERT_EQ(plan.steps, 2u) << c.freq;
    const auto size = mpz_get_ui(plan.size.get_mpz_t());
    const auto target = mpz_get_ui(plan.target.get_mpz_t());
    const TwoStepTest test = twoStepTest(size, target);
    ASSERT_EQ(test.shift, c.shift) << c.freq;
    const std::uint64_t odd = size >> c.shift;
    // Residues of u: 0, one that a rotation a bit short would take for a
    // zero, and for s = 2 one that no rotation would (1 for an odd size,
    // which no rotation concerns).
    std::vector<std::uint64_t> residues = {0, c.shift == 0 ? 1 : odd << (c.shift - 1)};
    if (c.shift == 2) residues.push_back(odd);
    for (const std::uint64_t residue : residues) {
      SCOPED_TRACE(std::string("freq ") + c.freq + ", u ≡ " + std::to_string(residue));
      const StdGen planted = twoStepStart(plan, mpz_class(residue) + target, 0);
      const Step s1 = next(planted), s2 = next(s1.gen);
      const std::uint64_t u = twoStepAccumulator(static_cast<std::uint32_t>(s1.value),
                                                 static_cast<std::uint32_t>(s2.value)) +
                              test.addend;
      ASSERT_EQ(u % size, residue);
      if (residue != 0 && c.shift != 0) {  // the case decides: a short rotation errs here
        ASSERT_LE(rotr(u * test.inverse, static_cast<std::uint32_t>(std::countr_zero(residue))),
                  test.limit);
      }
      for (const std::uint64_t at : {0u, 3u, 6u, 45u}) {  // both vectors of a group, a later word
        const StdGen start = twoStepStart(plan, mpz_class(residue) + target, at);
        std::vector<bool> zeros;
        ZeroDraw draw(plan);
        StdGen g = start;
        for (int i = 0; i < 64; ++i) zeros.push_back(draw(g));
        ASSERT_EQ(zeros[at], residue == 0) << "draw " << at;
        std::string bytes;  // in reverse draw order
        for (int i = 63; i >= 0; --i) bytes += zeros[i] ? "><" : "|";
        for (const Kernels& k : kernelSets()) {
          LaneStart lanes = laneStart(start);
          std::uint32_t bits[2];
          k.testProbes.twoStepBits(lanes, test, bits, 2);
          for (std::size_t i = 0; i < 64; ++i)
            ASSERT_EQ((bits[i / 32] >> (i % 32) & 1) != 0, zeros[i])
                << k.name << " draw " << i << " of a start " << at << " draws before";
          char room[1024];
          lanes = laneStart(start);
          char* const end = room + sizeof room;
          EXPECT_EQ(std::string(k.twoStepBytes(lanes, test, end, 2), end), bytes)
              << k.name << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarnel::random
