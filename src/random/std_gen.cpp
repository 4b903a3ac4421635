/*
 * Splits an integer seed into the two components of a generator state.
 */
#include "random/std_gen.hpp"

namespace quarnel::random {

StdGen createStdGen(const mpz_class& seed) {
  const mpz_class s = abs(seed);
  mpz_class q, r;
  mpz_fdiv_qr_ui(q.get_mpz_t(), r.get_mpz_t(), s.get_mpz_t(), kSeedDivisor1);
  const unsigned long second = mpz_fdiv_ui(q.get_mpz_t(), kSeedDivisor2);
  // Remainders can be 0; adding 1 keeps both components positive.
  return {static_cast<std::int32_t>(r.get_ui() + 1), static_cast<std::int32_t>(second + 1)};
}

}  // namespace quarnel::random
