#pragma once
// The draw of a range as it is defined, and the shared cell's use by a
// function of a state: the references the program's own draws are held to.
#include <gmpxx.h>

#include <cstddef>
#include <utility>

#include "random/std_gen.hpp"
#include "random/the_std_gen.hpp"
#include "random/the_std_gen_probe.hpp"

namespace quarnel::random {

// The accumulator of an n-step draw from g, digit by digit as the range
// draw builds it, and the state after its steps.
std::pair<mpz_class, StdGen> accumulate(StdGen g, std::size_t n);

// An integer from the inclusive range between l and h (either order),
// built from iLogBase(kBase, size) steps.
std::pair<mpz_class, StdGen> randomIvalInteger(mpz_class l, mpz_class h, StdGen g);

// Applies f to the shared state, stores the state f returns and hands back
// its value.
template <class F>
auto getStdRandom(F f) {
  auto [value, gen] = f(theStdGen().get());
  TheStdGenProbe::set(theStdGen(), gen);
  return value;
}

}  // namespace quarnel::random
