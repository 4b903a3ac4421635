#include "args/scale.hpp"

#include <cstdint>

#include "base/memory.hpp"

namespace quarnel::args {
namespace {

// Bytes needed to hold mantissa × 10^exponent, never below the true size:
// 10^e takes at most e × log2(10) + 1 bits, and log2(10) < 3.3219281.
// Saturates at SIZE_MAX when the size itself would not fit in a word.
std::size_t bytesNeeded(const mpz_class& mantissa, const mpz_class& exponent) {
  if (!exponent.fits_ulong_p()) return SIZE_MAX;
  const long double bits = static_cast<long double>(mpz_sizeinbase(mantissa.get_mpz_t(), 2)) +
                           static_cast<long double>(exponent.get_ui()) * 3.3219281L + 1;
  const long double bytes = bits / 8 + 1 + sizeof(mp_limb_t);
  if (!(bytes < static_cast<long double>(SIZE_MAX))) return SIZE_MAX;
  return static_cast<std::size_t>(bytes);
}

}  // namespace

mpz_class timesPowerOfTen(const mpz_class& mantissa, const mpz_class& exponent) {
  if (mantissa == 0) return 0;
  if (exponent == 0) return mantissa;
  const std::size_t bytes = bytesNeeded(mantissa, exponent);
  if (bytes > kMaxIntegerBits / 8) outOfMemory(bytes);
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent.get_ui());
  result *= mantissa;
  return result;
}

}  // namespace quarnel::args
