#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>

namespace quarnel::args {

// A value of the integer syntax as its literal gives it: mantissa × 10^exponent,
// exponent ≥ 0, the sign carried by the mantissa. Nothing is multiplied out
// yet, so what depends only on the sign or on a bound of the size costs no
// more than reading the text.
struct Scaled {
  mpz_class mantissa;
  mpz_class exponent;
};

// The largest integer, in bits, that the run agrees to build. GMP cannot
// represent much more (it aborts the process instead of failing), so a value
// beyond this is refused as out of memory before GMP is asked for it.
inline constexpr std::uint64_t kMaxIntegerBits = std::uint64_t{1} << 36;

// Whether the value is at least 2^bits, for a nonzero mantissa, judged by the
// exponent alone: mantissa × 10^exponent ≥ 2^(3 × exponent), since 10 > 2^3.
// False says nothing.
inline bool atLeastTwoToThe(const Scaled& v, unsigned long bits) {
  return v.exponent * 3 >= bits;
}

// The bytes the value takes at most, never below the true size; SIZE_MAX
// when that size would not fit in a word.
std::size_t bytesNeeded(const Scaled& v);

// Whether the run agrees to build the value (kMaxIntegerBits).
bool buildable(const Scaled& v);

// Throws MemoryRefused of bytesNeeded when it does not.
void refuseUnbuildable(const Scaled& v);

// The value, exact; refused as above when too large. A zero mantissa or a
// zero exponent costs nothing.
mpz_class multiplyOut(const Scaled& v);

}  // namespace quarnel::args
