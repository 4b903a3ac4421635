// The batch kernels in plain machine arithmetic, for every processor.
#include "random/engine_divisor.hpp"
#include "random/engine_kernels.hpp"

namespace quarnel::random {
namespace {

// The two-step kernel relies on this: 32 step values make 16 draws, hence its shift by 16 and its
// two groups per word.
static_assert(kLanes == 32, "a group of steps is half a word of two-step draws");

// The product is taken in 64 bits, where two 32-bit factors cannot overflow.
std::uint32_t advance(std::uint32_t s, const ComponentJump& j) {
  return static_cast<std::uint32_t>(std::uint64_t{s} * j.factor % j.modulus);
}

// The step value of a lane: the first component minus the second, folded
// into [1, m1 − 1].
std::uint32_t value(std::uint32_t s1, std::uint32_t s2) {
  // The unsigned difference wraps and the cast turns it back into a signed one: 5 and 8 give −3,
  // which folds to 2147483559. Equal states give 0, which folds to 2147483562.
  const auto z = static_cast<std::int32_t>(s1 - s2);
  return static_cast<std::uint32_t>(z < 1 ? z + 2147483562 : z);
}

// Values are taken before the lanes move, so the first group comes from the states as passed in.
// The lanes are advanced in place, so the next call carries on where this one stopped.
template <class Consume>
void forEachGroup(LaneStart& start, std::size_t groups, Consume consume) {
  LaneStart& lanes = start;
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint32_t values[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) {
      values[i] = value(lanes.s1[i], lanes.s2[i]);
      lanes.s1[i] = advance(lanes.s1[i], start.jump1);
      lanes.s2[i] = advance(lanes.s2[i], start.jump2);
    }
    consume(g, values);
  }
}

void oneStepBits(LaneStart& start, const OneStepTest& test, std::uint32_t* bits,
                 std::size_t groups) {
  forEachGroup(start, groups, [&](std::size_t g, const std::uint32_t* values) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < kLanes; ++i)
      word |= static_cast<std::uint32_t>(oneStepZero(test, values[i])) << i;
    bits[g] = word;
  });
}

void twoStepBits(LaneStart& start, const TwoStepTest& test, std::uint32_t* bits,
                 std::size_t groups) {
  // Two groups of steps make one group of draws.
  forEachGroup(start, 2 * groups, [&](std::size_t g, const std::uint32_t* values) {
    // Group 5 holds step values 160 to 191, which are draws 80 to 95: the upper half of word 2.
    std::uint32_t half = 0;
    for (std::size_t i = 0; i < kLanes / 2; ++i)
      half |= static_cast<std::uint32_t>(twoStepZero(test, values[2 * i], values[2 * i + 1])) << i;
    if (g % 2 == 0) {
      // The even group assigns rather than ors, which clears whatever the word held before the odd
      // group adds its half.
      bits[g / 2] = half;
    } else {
      bits[g / 2] |= half << 16;
    }
  });
}

void stepValues(LaneStart& start, std::uint32_t* out, std::size_t groups) {
  forEachGroup(start, groups, [&](std::size_t g, const std::uint32_t* values) {
    for (std::size_t i = 0; i < kLanes; ++i) out[g * kLanes + i] = values[i];
  });
}

}  // namespace

Kernels scalarKernels() {
  return {"scalar", oneStepBits, twoStepBits, stepValues};
}

}  // namespace quarnel::random
