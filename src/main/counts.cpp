/*
 * Turns count arguments into big integers and a width into a byte size, with limits on both.
 */
#include "main/counts.hpp"

#include <cstdint>
#include <string>

#include "args/read.hpp"
#include "base/failure.hpp"
#include "base/memory.hpp"

namespace quarnel {

mpz_class readCount(std::string_view text, const char* name) {
  mpz_class value = args::read(text);
  if (value < 0) throw ErrorCall{std::string(name) + " must not be negative"};
  return value;
}

std::size_t widthInMemory(const mpz_class& width) {
  // The fit is tested first because get_ui keeps only the low bits.
  if (!width.fits_ulong_p() || width.get_ui() > PTRDIFF_MAX)
    outOfMemory(width.fits_ulong_p() ? width.get_ui() : SIZE_MAX);
  return width.get_ui();
}

}  // namespace quarnel
