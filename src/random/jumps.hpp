#pragma once
// Every way of moving the generator many steps at once. Both components are
// multiplicative, so n steps multiply a component's state by a^n mod m; the
// order of a divides m − 1 (m is prime), so n may be reduced by it first.
#include <array>
#include <cstdint>

#include "random/generator_constants.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// a · b mod m, for m < 2^32.
constexpr std::uint32_t mulMod(std::uint32_t a, std::uint32_t b, std::uint32_t m) {
  return static_cast<std::uint32_t>(std::uint64_t{a} * b % m);
}

// base^exponent mod modulus, for modulus < 2^32.
std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus);

// a^steps mod m for a component's multiplier a and prime modulus m: the
// factor that moves its state `steps` steps on.
std::uint32_t componentFactor(std::int32_t multiplier, std::int32_t modulus, std::uint64_t steps);

// The state `steps` × `times` steps of next after g, without taking them
// (the product may exceed 64 bits).
StdGen advance(StdGen g, std::uint64_t steps, std::uint64_t times = 1);

// The state `count` strides of a fixed number of steps after a start, in a
// few multiplications: a^(stride · count) is the product of a^(stride · 2^k)
// over the bits k of count.
class StrideJumps {
 public:
  explicit StrideJumps(std::uint64_t stride);
  StdGen after(StdGen g, std::uint64_t count) const;

 private:
  std::array<std::uint32_t, 64> powers1_;
  std::array<std::uint32_t, 64> powers2_;
};

// The jump of a component `steps` steps on, for shoupMulMod.
ComponentJump componentJump(std::int32_t multiplier, std::int32_t modulus, std::uint64_t steps);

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
static_assert(kModulus1 < (std::int64_t{1} << 31) && kModulus2 < (std::int64_t{1} << 31),
              "shoupMulMod needs moduli below 2^31");

}  // namespace quarnel::random
