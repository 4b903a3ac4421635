/*
 * Reads each generator value as the next base kBase digit of an accumulator and reduces that
 * modulo the range size to draw an integer.
 */
#include "random/reference_draws.hpp"

#include "random/range.hpp"

namespace quarnel::random {

std::pair<mpz_class, StdGen> accumulate(StdGen g, std::size_t n) {
  // Starting at 1 makes acc equal kBase + value after one step.
  mpz_class acc = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Step step = next(g);
    g = step.gen;
    acc = acc * kBase + step.value;
  }
  return {acc, g};
}

std::pair<mpz_class, StdGen> randomIvalInteger(mpz_class l, mpz_class h, StdGen g) {
  if (l > h) swap(l, h);
  const mpz_class k = h - l + 1;
  const auto [acc, after] = accumulate(g, iLogBase(mpz_class(kBase), k));
  mpz_class r;
  mpz_fdiv_r(r.get_mpz_t(), acc.get_mpz_t(), k.get_mpz_t());
  return {l + r, after};
}

}  // namespace quarnel::random
