#pragma once
#include <cstdint>

#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The lanes of the batch kernels for the steps that follow g.
LaneStart laneStart(StdGen g);

// s · factor mod modulus for s < 2^32 and modulus < 2^31, by Shoup's method,
// with the quotient w = ⌊factor · 2^32 / modulus⌋ made once per factor. Then
// q = ⌊s · w / 2^32⌋ is ⌊s · factor / modulus⌋ or one less, because s · w
// falls short of s · factor · 2^32 / modulus by less than s < 2^32. So
// s · factor − q · modulus is the remainder or the remainder plus modulus,
// below 2^32 either way: computed modulo 2^32 it is exact, and one
// conditional subtraction finishes it.
constexpr std::uint32_t shoupQuotient(std::uint32_t factor, std::uint32_t modulus) {
  return static_cast<std::uint32_t>((std::uint64_t{factor} << 32) / modulus);
}
constexpr std::uint32_t shoupMulMod(std::uint32_t s, const ComponentJump& j) {
  const auto q = static_cast<std::uint32_t>(std::uint64_t{s} * j.shoup >> 32);
  const std::uint32_t r = s * j.factor - q * j.modulus;
  return r >= j.modulus ? r - j.modulus : r;
}

}  // namespace quarnel::random
