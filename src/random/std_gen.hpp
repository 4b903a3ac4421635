#pragma once
#include <gmpxx.h>

#include <cstdint>

#include "random/generator_constants.hpp"

namespace quarnel::random {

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
static_assert(kRemainder1 < kQuotient1 && kRemainder2 < kQuotient2,
              "schrageProduct is exact for both components");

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

// A valid state from any integer seed; s and −s give the same state.
StdGen createStdGen(const mpz_class& seed);

}  // namespace quarnel::random
