/*
 * Sizes mantissa × 10^exponent from its two parts alone, so that a value too large to build is
 * refused before GMP computes the power.
 */
#include "args/scale.hpp"

#include <cstdint>

#include "base/failure.hpp"
#include "base/interrupt.hpp"

namespace quarnel::args {

// 10^e takes at most e × log2(10) + 1 bits, and log2(10) < 3.3219281.
std::size_t bytesNeeded(const Scaled& v) {
  if (!v.exponent.fits_ulong_p()) return SIZE_MAX;
  const long double bits = static_cast<long double>(mpz_sizeinbase(v.mantissa.get_mpz_t(), 2)) +
                           static_cast<long double>(v.exponent.get_ui()) * 3.3219281L + 1;
  const long double bytes = bits / 8 + 1 + sizeof(mp_limb_t);
  if (!(bytes < static_cast<long double>(SIZE_MAX))) return SIZE_MAX;
  return static_cast<std::size_t>(bytes);
}

bool buildable(const Scaled& v) {
  // Zero passes whatever its exponent, which bytesNeeded would otherwise count in full.
  return v.mantissa == 0 || v.exponent == 0 || bytesNeeded(v) <= kMaxIntegerBits / 8;
}

void refuseUnbuildable(const Scaled& v) {
  if (!buildable(v)) throw MemoryRefused{bytesNeeded(v)};
}

mpz_class multiplyOut(const Scaled& v) {
  if (v.mantissa == 0) return 0;
  if (v.exponent == 0) return v.mantissa;
  // Past this line the exponent fits an unsigned long, since bytesNeeded gives SIZE_MAX for any
  // other, so get_ui below loses nothing.
  refuseUnbuildable(v);
  const PureWork pure;
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, v.exponent.get_ui());
  result *= v.mantissa;
  return result;
}

}  // namespace quarnel::args
