#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <string_view>

namespace quarnel {

// Converts a count argument; a negative count has no meaning and fails with
// "<name> must not be negative".
mpz_class readCount(std::string_view text, const char* name);

// A width as a size in memory: the line is built whole, so a width that no
// allocation can hold is a refusal of memory.
std::size_t widthInMemory(const mpz_class& width);

}  // namespace quarnel
