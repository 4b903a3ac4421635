/*
 * Builds the expected text of a grid from a seed made of clock readings, using GMP so that no
 * range size overflows. One two-component generator state runs through the draws of all lines, so
 * each line depends on how many steps the earlier ones consumed. A draw of 0 places a pair, and
 * other draws place a bar.
 */
#include "grid_model.hpp"

#include <algorithm>
#include <optional>

namespace quarnel::test::model {
namespace {

const mpz_class kBase = 2147483561;

// Schrage's decomposition: a·s mod m without leaving 32 bits.
std::int32_t schrage(std::int32_t s, std::int32_t a, std::int32_t q, std::int32_t r,
                     std::int32_t m) {
  const std::int32_t k = s / q;
  // s - k * q is s % q, so both products stay within 32 bits; the difference may be negative and
  // is then lifted by m.
  std::int32_t t = a * (s - k * q) - k * r;
  if (t < 0) t += m;
  return t;
}

// How many base-b digits a range of size i needs, at least one.
mpz_class iLogBase(const mpz_class& b, const mpz_class& i) {
  if (i < b) return 1;
  return 1 + iLogBase(b, i / b);
}

}  // namespace

std::int32_t next(Gen& g) {
  const std::int32_t t1 = schrage(g.s1, 40014, 53668, 12211, 2147483563);
  const std::int32_t t2 = schrage(g.s2, 40692, 52774, 3791, 2147483399);
  std::int32_t z = t1 - t2;
  // Equal components give 0, which becomes 2147483562, the largest step value.
  if (z < 1) z += 2147483562;
  g = {t1, t2};
  return z;
}

Gen createStdGen(mpz_class seed) {
  // GMP division truncates toward zero, so a negative seed would give negative remainders.
  if (seed < 0) seed = -seed;
  const mpz_class q = seed / 2147483562;
  const mpz_class r = seed % 2147483562;
  const mpz_class s2 = q % 2147483398;
  // Adding 1 keeps both components off 0, a state that schrage would never leave.
  return {static_cast<std::int32_t>(r.get_si() + 1), static_cast<std::int32_t>(s2.get_si() + 1)};
}

mpz_class randomIvalInteger(mpz_class l, mpz_class h, Gen& g) {
  if (l > h) std::swap(l, h);
  const mpz_class k = h - l + 1;
  const mpz_class n = iLogBase(kBase, k);
  // The leading 1 counts in the result: for size 10 a single step of 2147482884 gives 4294966445
  // mod 10 = 5.
  mpz_class acc = 1;
  for (mpz_class i = 0; i < n; ++i) acc = next(g) + acc * kBase;
  mpz_class rem;
  mpz_fdiv_r(rem.get_mpz_t(), acc.get_mpz_t(), k.get_mpz_t());
  return l + rem;
}

mpz_class seedFromClocks(long seconds, long cpuMicros) {
  const mpz_class picoseconds = mpz_class(cpuMicros) * 1000000;
  // Multiplying as mpz_class keeps large second counts from overflowing long.
  return mpz_class(seconds) * 12345 + picoseconds;
}

std::string grid(std::size_t width, std::size_t height, const mpz_class& freq, long seconds,
                 long cpuMicros) {
  std::optional<Gen> shared;  // comes into being at the first draw
  auto draw = [&] {
    // freq 0 gives the bounds 0 and -1, which the draw swaps.
    if (!shared) shared = createStdGen(seedFromClocks(seconds, cpuMicros));
    return randomIvalInteger(0, freq - 1, *shared);
  };
  std::string out;
  for (std::size_t n = height; n != 0; --n) {
    // The line grows leftwards; it is kept reversed and turned round at the end.
    std::string reversed;
    std::size_t k = width;
    for (;;) {
      if (k == 0) break;
      // A last single column takes a bar without a draw, so widths 0 and 1 never seed the
      // generator.
      if (k == 1) {
        reversed += '|';
        break;
      }
      if (draw() == 0) {
        // Turned round at the end, this reads "><".
        reversed += "<>";
        k -= 2;
      } else {
        reversed += '|';
        k -= 1;
      }
    }
    out.append(reversed.rbegin(), reversed.rend());
    out += '\n';
  }
  return out;
}

}  // namespace quarnel::test::model
