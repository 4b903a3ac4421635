/*
 * Moves the generator by turning a number of steps into one multiplier per component, found by
 * repeated squaring under that component's modulus. A single jump computes its factors afresh,
 * while StrideJumps keeps a table of squares so that many jumps by the same stride cost only
 * multiplications. The component jumps add the quotient that shoupMulMod needs to the same factor.
 */
#include "random/jumps.hpp"

namespace quarnel::random {
namespace {

// The moduli are constants here, so the compiler divides by multiplying.
template <std::uint32_t kModulus>
std::uint32_t mulModBy(std::uint32_t a, std::uint32_t b) {
  return mulMod(a, b, kModulus);
}

constexpr auto kM1 = static_cast<std::uint32_t>(kModulus1);
constexpr auto kM2 = static_cast<std::uint32_t>(kModulus2);

template <std::uint32_t kModulus>
std::array<std::uint32_t, 64> stridePowers(std::int32_t multiplier, std::uint64_t stride) {
  // Entry k holds the factor for 2^k strides, so 64 entries serve every bit of a 64-bit count.
  std::array<std::uint32_t, 64> powers{};
  powers[0] = componentFactor(multiplier, kModulus, stride);
  for (std::size_t k = 1; k < powers.size(); ++k)
    powers[k] = mulModBy<kModulus>(powers[k - 1], powers[k - 1]);
  return powers;
}

template <std::uint32_t kModulus>
std::uint32_t jumped(std::uint32_t s, const std::array<std::uint32_t, 64>& powers,
                     std::uint64_t count) {
  // A count of 5 multiplies by entries 0 and 2, for 1 + 4 strides; a count of 0 returns s
  // unchanged.
  for (std::size_t k = 0; count != 0; ++k, count >>= 1)
    if (count & 1) s = mulModBy<kModulus>(s, powers[k]);
  return s;
}

// s · (a^steps)^times mod m.
std::int32_t advanced(std::int32_t s, std::int32_t a, std::int32_t m, std::uint64_t steps,
                      std::uint64_t times) {
  // Raising to steps and then to times avoids forming their product, which could overflow.
  const auto um = static_cast<std::uint32_t>(m);
  const std::uint32_t stride = componentFactor(a, m, steps);
  const std::uint32_t factor = times == 1 ? stride : powMod(stride, times, um);
  return static_cast<std::int32_t>(mulMod(static_cast<std::uint32_t>(s), factor, um));
}

}  // namespace

std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus) {
  // Gives 0 for modulus 1, even when the exponent is 0; the modulus itself must not be 0.
  std::uint32_t result = 1 % modulus;
  // An exponent of 13 multiplies in the base's powers 1, 4 and 8.
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = mulMod(result, base, modulus);
    base = mulMod(base, base, modulus);
  }
  return result;
}

std::uint32_t componentFactor(std::int32_t multiplier, std::int32_t modulus, std::uint64_t steps) {
  const auto m = static_cast<std::uint32_t>(modulus);
  // The reduced exponent is below 2^31, so powMod takes at most 31 rounds; m − 1 steps reduce to 0
  // and give factor 1.
  return powMod(static_cast<std::uint32_t>(multiplier), steps % (m - 1), m);
}

StdGen advance(StdGen g, std::uint64_t steps, std::uint64_t times) {
  return {advanced(g.s1, kMultiplier1, kModulus1, steps, times),
          advanced(g.s2, kMultiplier2, kModulus2, steps, times)};
}

StrideJumps::StrideJumps(std::uint64_t stride)
    : powers1_(stridePowers<kM1>(kMultiplier1, stride)),
      powers2_(stridePowers<kM2>(kMultiplier2, stride)) {}

// Each call works from the g it is given, so counts may come in any order.
StdGen StrideJumps::after(StdGen g, std::uint64_t count) const {
  return {
      static_cast<std::int32_t>(jumped<kM1>(static_cast<std::uint32_t>(g.s1), powers1_, count)),
      static_cast<std::int32_t>(jumped<kM2>(static_cast<std::uint32_t>(g.s2), powers2_, count))};
}

// The factor is below m, so its quotient fits in 32 bits.
ComponentJump componentJump(std::int32_t multiplier, std::int32_t modulus, std::uint64_t steps) {
  const std::uint32_t factor = componentFactor(multiplier, modulus, steps);
  const auto m = static_cast<std::uint32_t>(modulus);
  return {m, factor, shoupQuotient(factor, m)};
}

}  // namespace quarnel::random
