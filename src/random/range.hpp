#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <utility>

#include "random/std_gen.hpp"

namespace quarnel::random {

// The number of steps a range of size i needs: its count of base-b digits,
// at least 1.
std::size_t iLogBase(const mpz_class& b, const mpz_class& i);

// An integer from the inclusive range between l and h (either order),
// built from iLogBase(kBase, size) steps. The draw as it is defined: the
// program draws through ZeroDraw and the batch kernels, and both are tested
// against this.
std::pair<mpz_class, StdGen> randomIvalInteger(mpz_class l, mpz_class h, StdGen g);

}  // namespace quarnel::random
