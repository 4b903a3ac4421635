#pragma once
#include <gmpxx.h>

#include <cstddef>

namespace quarnel::args {

// A value of the integer syntax as its literal gives it: mantissa × 10^exponent,
// exponent ≥ 0, the sign carried by the mantissa. Nothing is multiplied out
// yet, so what depends only on the sign or on a bound of the size costs no
// more than reading the text.
struct Scaled {
  mpz_class mantissa;
  mpz_class exponent;
};

// The bytes the value takes at most, never below the true size; SIZE_MAX
// when that size would not fit in a word.
std::size_t bytesNeeded(const Scaled& v);

// Whether the run agrees to build the value (kMaxIntegerBits).
bool buildable(const Scaled& v);

// Ends the run as out of memory, naming bytesNeeded, when it does not.
void refuseUnbuildable(const Scaled& v);

// The value, exact; refused as above when too large. A zero mantissa or a
// zero exponent costs nothing.
mpz_class multiplyOut(const Scaled& v);

}  // namespace quarnel::args
