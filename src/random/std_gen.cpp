#include "random/std_gen.hpp"

namespace quarnel::random {
namespace {

std::uint32_t mulMod(std::uint32_t a, std::uint32_t b, std::uint32_t m) {
  return static_cast<std::uint32_t>(std::uint64_t{a} * b % m);
}

// s · (a^steps)^times mod m. The order of a divides m − 1 (m is prime), so
// the distance is reduced by it first.
std::int32_t advanced(std::int32_t s, std::int32_t a, std::int32_t m, std::uint64_t steps,
                      std::uint64_t times) {
  const auto um = static_cast<std::uint32_t>(m);
  const std::uint32_t stride = powMod(static_cast<std::uint32_t>(a), steps % (um - 1), um);
  const std::uint32_t factor = times == 1 ? stride : powMod(stride, times, um);
  return static_cast<std::int32_t>(mulMod(static_cast<std::uint32_t>(s), factor, um));
}

}  // namespace

std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus) {
  std::uint32_t result = 1 % modulus;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = mulMod(result, base, modulus);
    base = mulMod(base, base, modulus);
  }
  return result;
}

StdGen advance(StdGen g, std::uint64_t steps, std::uint64_t times) {
  return {advanced(g.s1, kMultiplier1, kModulus1, steps, times),
          advanced(g.s2, kMultiplier2, kModulus2, steps, times)};
}

StdGen createStdGen(const mpz_class& seed) {
  const mpz_class s = abs(seed);
  mpz_class q, r;
  mpz_fdiv_qr_ui(q.get_mpz_t(), r.get_mpz_t(), s.get_mpz_t(), kSeedDivisor1);
  const unsigned long second = mpz_fdiv_ui(q.get_mpz_t(), kSeedDivisor2);
  return {static_cast<std::int32_t>(r.get_ui() + 1), static_cast<std::int32_t>(second + 1)};
}

}  // namespace quarnel::random
