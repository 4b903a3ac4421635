#include "random/range.hpp"

#include <cmath>

namespace quarnel::random {

// The count of base-b digits of i (at least 1). Dividing by b once per digit
// would cost a pass over the whole number per digit, so the count is first
// estimated from i's bit length and then settled exactly: afterwards
// b^(n−1) ≤ i < b^n holds by comparison, whatever the estimate's rounding.
std::size_t iLogBase(const mpz_class& b, const mpz_class& i) {
  if (i < b) return 1;
  const double bitsPerDigit = std::log2(b.get_d());
  const double bits = static_cast<double>(mpz_sizeinbase(i.get_mpz_t(), 2) - 1);
  auto e = static_cast<unsigned long>(bits / bitsPerDigit);  // b^e ≈ i, from below
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), b.get_mpz_t(), e);
  while (power > i) {
    power /= b;
    --e;
  }
  for (mpz_class up = power * b; up <= i; up *= b) ++e;
  return e + 1;
}

}  // namespace quarnel::random
