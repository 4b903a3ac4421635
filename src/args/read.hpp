#pragma once
#include <gmpxx.h>

#include <string_view>

#include "args/scale.hpp"

namespace quarnel::args {

inline constexpr const char* kNoParse = "Prelude.read: no parse";

// Converts one argument text (one character per byte) to an integer, or
// throws ErrorCall{kNoParse}. Pure: reads nothing but the text.
mpz_class read(std::string_view text);

// The same conversion up to the value of its literal, not multiplied out:
// every text that read refuses is refused here alike, and read(text) is
// multiplyOut(readScaled(text)).
Scaled readScaled(std::string_view text);

}  // namespace quarnel::args
