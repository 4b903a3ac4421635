#pragma once
#include <gmpxx.h>

#include <string_view>

namespace quarnel::args {

inline constexpr const char* kNoParse = "Prelude.read: no parse";

// Converts one argument text (one character per byte) to an integer, or
// throws ErrorCall{kNoParse}. Pure: reads nothing but the text.
mpz_class read(std::string_view text);

}  // namespace quarnel::args
