#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <utility>

#include "random/std_gen.hpp"

namespace quarnel::random {

// The base of the accumulation: each step contributes one base-b digit.
inline constexpr std::int64_t kBase = 2147483561;

// The number of steps a range of size i needs: its count of base-b digits,
// at least 1.
std::size_t iLogBase(const mpz_class& b, const mpz_class& i);

// An integer from the inclusive range between l and h (either order),
// built from iLogBase(kBase, size) steps. The literal, per-draw form.
std::pair<mpz_class, StdGen> randomIvalInteger(mpz_class l, mpz_class h, StdGen g);

}  // namespace quarnel::random
