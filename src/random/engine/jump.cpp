/*
 * Moves both components any distance by modular powers, and builds the lanes, one step apart, with
 * the jumps that carry each lane kLanes steps on.
 */
#include "random/engine/jump.hpp"

namespace quarnel::random {
namespace {

constexpr std::uint32_t kM1 = kModulus1;
constexpr std::uint32_t kM2 = kModulus2;

std::uint32_t mulMod(std::uint32_t a, std::uint32_t b, std::uint32_t m) {
  // Widened to 64 bits first, since the product of two 32-bit values can overflow 32.
  return static_cast<std::uint32_t>(std::uint64_t{a} * b % m);
}

ComponentJump componentJump(std::uint32_t multiplier, std::uint32_t modulus) {
  const std::uint32_t factor = powMod(multiplier, kLanes, modulus);
  // factor < modulus, so the quotient stays below 2^32 and the cast loses nothing.
  const auto shoup = static_cast<std::uint32_t>((std::uint64_t{factor} << 32) / modulus);
  return {modulus, factor, shoup};
}

}  // namespace

std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus) {
  std::uint32_t result = 1 % modulus;
  // Square and multiply, lowest bit first: exponent 5 (binary 101) multiplies in base and base^4,
  // skipping base^2.
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = mulMod(result, base, modulus);
    base = mulMod(base, base, modulus);
  }
  return result;
}

StdGen jump(StdGen g, std::uint64_t steps) {
  // The multipliers' orders divide m − 1, so the distance can be reduced first.
  const auto s1 =
      mulMod(static_cast<std::uint32_t>(g.s1), powMod(kMultiplier1, steps % (kM1 - 1), kM1), kM1);
  const auto s2 =
      mulMod(static_cast<std::uint32_t>(g.s2), powMod(kMultiplier2, steps % (kM2 - 1), kM2), kM2);
  return {static_cast<std::int32_t>(s1), static_cast<std::int32_t>(s2)};
}

LaneStart laneStart(StdGen g) {
  LaneStart start{};
  auto s1 = static_cast<std::uint32_t>(g.s1);
  auto s2 = static_cast<std::uint32_t>(g.s2);
  for (std::size_t i = 0; i < kLanes; ++i) {
    // Stepping before storing puts lane 0 one step past g, not at g.
    s1 = mulMod(s1, kMultiplier1, kM1);
    s2 = mulMod(s2, kMultiplier2, kM2);
    start.s1[i] = s1;
    start.s2[i] = s2;
  }
  start.jump1 = componentJump(kMultiplier1, kM1);
  start.jump2 = componentJump(kMultiplier2, kM2);
  return start;
}

}  // namespace quarnel::random
