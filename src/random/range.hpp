#pragma once
#include <gmpxx.h>

#include <cstddef>

namespace quarnel::random {

// The number of steps a draw of a range of size i needs: its count of
// base-b digits, at least 1 (a draw takes b = kBase). How the draw itself is made is
// random/draw.hpp's, one at a time, and the batch kernels' (random/engine).
std::size_t iLogBase(const mpz_class& b, const mpz_class& i);

}  // namespace quarnel::random
