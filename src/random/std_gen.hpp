#pragma once
#include <gmpxx.h>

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

// The state: first component in [1, m1 − 1], second in [1, m2 − 1].
struct StdGen {
  std::int32_t s1;
  std::int32_t s2;
  friend constexpr bool operator==(StdGen, StdGen) = default;
};

struct Step {
  std::int32_t value;  // in [1, kFold]
  StdGen gen;
};

// a · s mod m for 0 < s < m in signed 32 bits, by Schrage's decomposition:
// with q = m / a and r = m % a, and r < q as for both components,
// a · (s mod q) − r · (s / q) ≡ a · s (mod m) and lies in (−m, m), so one
// conditional addition reduces it.
constexpr std::int32_t schrageProduct(std::int32_t s, std::int32_t a, std::int32_t q,
                                      std::int32_t r, std::int32_t m) {
  const std::int32_t k = s / q;
  const std::int32_t t = a * (s - k * q) - k * r;
  return t < 0 ? t + m : t;
}

// The value of a step from the components' new states, in [1, kFold]. The
// states are below 2^31, so their difference cannot overflow.
constexpr std::int32_t foldedDifference(std::int32_t s1, std::int32_t s2) {
  const std::int32_t z = s1 - s2;
  return z < 1 ? z + kFold : z;
}

// One step.
constexpr Step next(StdGen g) {
  const std::int32_t t1 = schrageProduct(g.s1, kMultiplier1, kQuotient1, kRemainder1, kModulus1);
  const std::int32_t t2 = schrageProduct(g.s2, kMultiplier2, kQuotient2, kRemainder2, kModulus2);
  return {foldedDifference(t1, t2), {t1, t2}};
}

// base^exponent mod modulus, for modulus < 2^32.
std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus);

// The state `steps` × `times` steps of next after g, without taking them
// (the product may exceed 64 bits): each component n steps on is
// a^n · s mod m.
StdGen advance(StdGen g, std::uint64_t steps, std::uint64_t times = 1);

// A valid state from any integer seed; s and −s give the same state.
StdGen createStdGen(const mpz_class& seed);

}  // namespace quarnel::random
