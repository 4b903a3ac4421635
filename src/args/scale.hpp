#pragma once
#include <gmpxx.h>

namespace quarnel::args {

// mantissa × 10^exponent, exact, for exponent ≥ 0. A value too large to hold
// ends the run as out of memory; a zero mantissa gives 0 without any work.
mpz_class timesPowerOfTen(const mpz_class& mantissa, const mpz_class& exponent);

}  // namespace quarnel::args
