// The batch kernels in plain machine arithmetic, for every processor.
#include "random/engine/divisor.hpp"
#include "random/engine/expansion.hpp"
#include "random/engine/kernels.hpp"
#include "random/engine/lanes.hpp"
#include "random/jumps.hpp"

namespace quarnel::random {
namespace {

static_assert(32 % kLanes == 0, "a word of outcomes is whole groups of steps");

// The step value of a lane.
std::uint32_t value(std::uint32_t s1, std::uint32_t s2) {
  return static_cast<std::uint32_t>(
      foldedDifference(static_cast<std::int32_t>(s1), static_cast<std::int32_t>(s2)));
}

// The values of the next `count` steps (a multiple of kLanes), in order.
void steps(LaneStart& lanes, std::uint32_t* values, std::size_t count) {
  for (std::size_t at = 0; at < count; at += kLanes) {
    for (std::size_t i = 0; i < kLanes; ++i) {
      values[at + i] = value(lanes.s1[i], lanes.s2[i]);
      lanes.s1[i] = shoupMulMod(lanes.s1[i], lanes.jump1);
      lanes.s2[i] = shoupMulMod(lanes.s2[i], lanes.jump2);
    }
  }
}

// Outcomes of words · 32 draws of kSteps steps each, one bit per draw;
// zero(x) tells whether the draw of the step values x[0, kSteps) gives 0.
template <std::size_t kSteps, class Zero>
void outcomeBits(LaneStart& lanes, std::uint32_t* bits, std::size_t words, Zero zero) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t values[32 * kSteps];
    steps(lanes, values, 32 * kSteps);
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 32; ++i)
      word |= static_cast<std::uint32_t>(zero(values + kSteps * i)) << i;
    bits[w] = word;
  }
}

void oneStepBits(LaneStart& lanes, const OneStepTest& test, std::uint32_t* bits,
                 std::size_t words) {
  outcomeBits<1>(lanes, bits, words,
                 [&](const std::uint32_t* x) { return oneStepZero(test, x[0]); });
}

void twoStepBits(LaneStart& lanes, const TwoStepTest& test, std::uint32_t* bits,
                 std::size_t words) {
  outcomeBits<2>(lanes, bits, words,
                 [&](const std::uint32_t* x) { return twoStepZero(test, x[0], x[1]); });
}

void stepValues(LaneStart& lanes, std::uint32_t* out, std::size_t groups) {
  steps(lanes, out, groups * kLanes);
}

char* expand(std::uint32_t word, char* bottom) {
  for (unsigned shift = 0; shift < 32; shift += 8) {
    const unsigned b = word >> shift & 0xFF;
    for (int i = 0; i < 16; ++i) bottom[i - 16] = kExpansion.bytes[b][i];
    bottom -= kExpansion.length[b];
  }
  return bottom;
}

// The bytes of draws, one word of outcomes at a time.
template <class Test, void (*kBits)(LaneStart&, const Test&, std::uint32_t*, std::size_t)>
char* bytesOf(LaneStart& lanes, const Test& test, char* bottom, std::size_t words) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t word;
    kBits(lanes, test, &word, 1);
    bottom = expand(word, bottom);
  }
  return bottom;
}

}  // namespace

Kernels scalarKernels() {
  return {"scalar",
          bytesOf<OneStepTest, oneStepBits>,
          bytesOf<TwoStepTest, twoStepBits>,
          {oneStepBits, twoStepBits, stepValues}};
}

}  // namespace quarnel::random
