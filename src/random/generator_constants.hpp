#pragma once
// The generator's constants and the plain data of a component's jump, with
// no function: a unit compiled for wider instructions may include this and
// still share no code with the rest of the program.
#include <cstdint>

namespace quarnel::random {

// The combined generator: two multiplicative congruential components,
// s1 ← a1 · s1 mod m1 and s2 ← a2 · s2 mod m2, whose difference is the value
// of a step.
inline constexpr std::int32_t kModulus1 = 2147483563;
inline constexpr std::int32_t kMultiplier1 = 40014;
inline constexpr std::int32_t kModulus2 = 2147483399;
inline constexpr std::int32_t kMultiplier2 = 40692;
// Schrage's decomposition of each modulus by its multiplier, m = a · q + r.
inline constexpr std::int32_t kQuotient1 = kModulus1 / kMultiplier1;
inline constexpr std::int32_t kRemainder1 = kModulus1 % kMultiplier1;
inline constexpr std::int32_t kQuotient2 = kModulus2 / kMultiplier2;
inline constexpr std::int32_t kRemainder2 = kModulus2 % kMultiplier2;
// A difference of the components that is 0 or below is folded up by
// m1 − 1, so the values of steps lie in [1, kFold].
inline constexpr std::int32_t kFold = kModulus1 - 1;
// The base of a draw's accumulation: each step adds one base-kBase digit.
inline constexpr std::int64_t kBase = 2147483561;
// A seed is split by these into the two components' starting states.
inline constexpr std::int32_t kSeedDivisor1 = kModulus1 - 1;
inline constexpr std::int32_t kSeedDivisor2 = kModulus2 - 1;

// Multiplication of a component's state by `factor` modulo `modulus`, with
// the quotient of Shoup's method (see shoupMulMod in random/jumps.hpp).
struct ComponentJump {
  std::uint32_t modulus;
  std::uint32_t factor;
  std::uint32_t shoup;
};

}  // namespace quarnel::random
