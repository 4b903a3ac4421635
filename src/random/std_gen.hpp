#pragma once
#include <gmpxx.h>

#include <cstdint>

namespace quarnel::random {

// The state of the combined generator: two multiplicative congruential
// components, first seed in [1, 2147483562], second in [1, 2147483398].
struct StdGen {
  std::int32_t s1;
  std::int32_t s2;
  friend constexpr bool operator==(StdGen, StdGen) = default;
};

struct Step {
  std::int32_t value;  // in [1, 2147483562]
  StdGen gen;
};

inline constexpr std::int32_t kModulus1 = 2147483563;
inline constexpr std::int32_t kModulus2 = 2147483399;
inline constexpr std::int32_t kMultiplier1 = 40014;
inline constexpr std::int32_t kMultiplier2 = 40692;

// One step. Schrage's decomposition keeps a·s mod m inside signed 32 bits:
// with q = m / a and r = m % a, a·(s mod q) − r·(s / q) ≡ a·s (mod m) and lies
// in (−m, m), so one conditional addition reduces it.
constexpr Step next(StdGen g) {
  const std::int32_t k1 = g.s1 / 53668;
  std::int32_t t1 = 40014 * (g.s1 - k1 * 53668) - k1 * 12211;
  if (t1 < 0) t1 += kModulus1;
  const std::int32_t k2 = g.s2 / 52774;
  std::int32_t t2 = 40692 * (g.s2 - k2 * 52774) - k2 * 3791;
  if (t2 < 0) t2 += kModulus2;
  std::int32_t z = t1 - t2;
  if (z < 1) z += 2147483562;
  return {z, {t1, t2}};
}

// A valid state from any integer seed; s and −s give the same state.
StdGen createStdGen(const mpz_class& seed);

}  // namespace quarnel::random
