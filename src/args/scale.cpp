#include "args/scale.hpp"

#include <climits>
#include <cmath>

#include "main/memory.hpp"

namespace quarnel::args {
namespace {

// Bytes needed to hold mantissa × 10^exponent, saturated at the largest size.
// log2(10) < 3.3219281, so the bound is never below the true size.
std::size_t bytesNeeded(const mpz_class& mantissa, const mpz_class& exponent) {
  const long double bits = static_cast<long double>(mpz_sizeinbase(mantissa.get_mpz_t(), 2)) +
                           exponent.get_d() * 3.3219281L;
  const long double bytes = std::ceil(bits / 8) + sizeof(mp_limb_t);
  if (!(bytes < static_cast<long double>(SIZE_MAX))) return SIZE_MAX;
  return static_cast<std::size_t>(bytes);
}

}  // namespace

mpz_class timesPowerOfTen(const mpz_class& mantissa, const mpz_class& exponent) {
  if (mantissa == 0) return 0;
  if (exponent == 0) return mantissa;
  const std::size_t bytes = bytesNeeded(mantissa, exponent);
  if (!exponent.fits_ulong_p() || bytes > kMaxIntegerBits / 8) outOfMemory(bytes);
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent.get_ui());
  result *= mantissa;
  return result;
}

}  // namespace quarnel::args
