#pragma once
#include <cstddef>

#include "grid/one_at_a_time_draws.hpp"

namespace quarnel {

// Fills out[0, width) from its right end: a pair where a draw gives 0, a bar
// otherwise, and a bar without a draw for a single column left over. One
// draw at a time: the form every other line builder must agree with.
void buildLine(char* out, std::size_t width, OneAtATimeDraws& draws);

}  // namespace quarnel
