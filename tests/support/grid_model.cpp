#include "support/grid_model.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quarnel::test::model {
namespace {

const mpz_class kBase = 2147483561;

// Schrage's decomposition: a·s mod m without leaving 32 bits.
std::int32_t schrage(std::int32_t s, std::int32_t a, std::int32_t q, std::int32_t r,
                     std::int32_t m) {
  const std::int32_t k = s / q;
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
  if (z < 1) z += 2147483562;
  g = {t1, t2};
  return z;
}

Gen createStdGen(mpz_class seed) {
  if (seed < 0) seed = -seed;
  const mpz_class q = seed / 2147483562;
  const mpz_class r = seed % 2147483562;
  const mpz_class s2 = q % 2147483398;
  return {static_cast<std::int32_t>(r.get_si() + 1), static_cast<std::int32_t>(s2.get_si() + 1)};
}

mpz_class randomIvalInteger(mpz_class l, mpz_class h, Gen& g) {
  if (l > h) std::swap(l, h);
  const mpz_class k = h - l + 1;
  const mpz_class n = iLogBase(kBase, k);
  mpz_class acc = 1;
  for (mpz_class i = 0; i < n; ++i) acc = next(g) + acc * kBase;
  mpz_class rem;
  mpz_fdiv_r(rem.get_mpz_t(), acc.get_mpz_t(), k.get_mpz_t());
  return l + rem;
}

mpz_class seedFromClocks(long seconds, long cpuMicros) {
  const mpz_class picoseconds = mpz_class(cpuMicros) * 1000000;
  return mpz_class(seconds) * 12345 + picoseconds;
}

std::string grid(std::size_t width, std::size_t height, const mpz_class& freq, long seconds,
                 long cpuMicros) {
  std::optional<Gen> shared;  // comes into being at the first draw
  auto draw = [&] {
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
      if (k == 1) {
        reversed += '|';
        break;
      }
      if (draw() == 0) {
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

std::string grid(std::size_t width, std::size_t height, const mpz_class& freq,
                 const Clocks& clocks) {
  return grid(width, height, freq, clocks.seconds, clocks.userMicros + clocks.systemMicros);
}

namespace {

constexpr std::int64_t kM1 = 2147483563, kM2 = 2147483399, kA1 = 40014, kA2 = 40692;
constexpr std::int64_t kFold = 2147483562;  // m1 − 1, what a step adds to a difference below 1

std::int32_t timesInversePower(std::int32_t s, std::int64_t a, std::int64_t m, unsigned long n) {
  mpz_class factor, inverse;
  const mpz_class modulus(static_cast<long>(m));
  mpz_invert(inverse.get_mpz_t(), mpz_class(static_cast<long>(a)).get_mpz_t(), modulus.get_mpz_t());
  mpz_powm_ui(factor.get_mpz_t(), inverse.get_mpz_t(), n, modulus.get_mpz_t());
  const mpz_class r = factor * s % modulus;
  return static_cast<std::int32_t>(r.get_si());
}

}  // namespace

Gen stepsBack(Gen g, unsigned long n) {
  return {timesInversePower(g.s1, kA1, kM1, n), timesInversePower(g.s2, kA2, kM2, n)};
}

// createStdGen(q · 2147483562 + r) = (r + 1, q mod 2147483398 + 1), so the
// seeds of g are base + k · period with base = (s2 − 1) · 2147483562 + s1 − 1.
// The clocks give seconds · 12345 + microseconds · 10^6, which reaches every
// multiple of 5 = gcd(12345, 10^6) above a bound; k is chosen from 5 to 9 so
// that the seed is one (the period is 1 modulo 5) and lies above that bound.
// Then 2469 · seconds ≡ seed / 5 (mod 200000) fixes the seconds modulo 200000,
// taken just after 1700000000, and the rest is processor time.
Clocks clocksFor(Gen g) {
  const mpz_class period = mpz_class(2147483562) * 2147483398;
  mpz_class seed = mpz_class(g.s2 - 1) * 2147483562 + (g.s1 - 1) + 5 * period;
  while (seed % 5 != 0) seed += period;
  mpz_class inverse, residue;
  mpz_invert(inverse.get_mpz_t(), mpz_class(2469).get_mpz_t(), mpz_class(200000).get_mpz_t());
  const mpz_class wanted = seed / 5 * inverse;
  mpz_fdiv_r_ui(residue.get_mpz_t(), wanted.get_mpz_t(), 200000);
  const mpz_class seconds = 1700000000 + residue;  // 1700000000 is a multiple of 200000
  const mpz_class micros = (seed - seconds * 12345) / 1000000;
  const long cpu = micros.get_si();
  return {.seconds = seconds.get_si(),
          .micros = 123456,
          .userMicros = cpu - cpu / 4,
          .systemMicros = cpu / 4};
}

// The state (u, v) whose next step gives x2, reached by a step that gives x1,
// has u − v = d1 (x1, or x1 − kFold where the fold moved it up) and, with
// k1 = ⌊a1·u / m1⌋ and k2 = ⌊a2·v / m2⌋, the next difference is
//   (a1 − a2)·u + a2·d1 − k1·m1 + k2·m2 = d2.
// For each k1 the u that have it lie in an interval of about m1 / a1, where
// k2 takes one or two values; each pair fixes u, which is then checked by
// stepping. Some 40000 k1 for each of the four folds: a few milliseconds.
std::optional<Gen> stateBefore(std::int32_t x1, std::int32_t x2) {
  for (const std::int64_t d1 : {std::int64_t{x1}, x1 - kFold}) {
    for (const std::int64_t d2 : {std::int64_t{x2}, x2 - kFold}) {
      for (std::int64_t k1 = 0; k1 < kA1; ++k1) {
        const std::int64_t uLow = std::max<std::int64_t>(1, (k1 * kM1 + kA1 - 1) / kA1);
        const std::int64_t uHigh = std::min<std::int64_t>(kM1 - 1, ((k1 + 1) * kM1 - 1) / kA1);
        const std::int64_t vLow = std::max<std::int64_t>(1, uLow - d1);
        const std::int64_t vHigh = std::min<std::int64_t>(kM2 - 1, uHigh - d1);
        if (vLow > vHigh) continue;
        for (std::int64_t k2 = kA2 * vLow / kM2; k2 <= kA2 * vHigh / kM2; ++k2) {
          const std::int64_t twice = d2 - kA2 * d1 + k1 * kM1 - k2 * kM2;
          if (twice % (kA1 - kA2) != 0) continue;
          const std::int64_t u = twice / (kA1 - kA2);
          const std::int64_t v = u - d1;
          if (u < uLow || u > uHigh || v < 1 || v > kM2 - 1) continue;
          Gen after{static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)};
          const Gen before = stepsBack(after, 1);
          Gen g = before;
          if (next(g) == x1 && next(g) == x2) return before;
        }
      }
    }
  }
  return std::nullopt;
}

std::optional<TwoSteps> twoStepState(const mpz_class& size, const mpz_class& residue,
                                     const mpz_class& from) {
  const mpz_class square = kBase * kBase;
  const mpz_class low = square + kBase + 1, high = square + kFold * kBase + kFold;
  mpz_class acc = from < low ? low : from;
  acc += ((residue - acc) % size + size) % size;
  for (int tries = 0; tries < 64 && acc <= high; ++tries, acc += size) {
    const mpz_class rest = acc - square;
    mpz_class x1 = rest / kBase, x2 = rest % kBase;
    if (x2 == 0) {
      x1 -= 1;
      x2 = kBase;
    }
    if (x1 < 1 || x1 > kFold) continue;
    const auto v1 = static_cast<std::int32_t>(x1.get_si());
    const auto v2 = static_cast<std::int32_t>(x2.get_si());
    if (const std::optional<Gen> g = stateBefore(v1, v2)) return TwoSteps{*g, v1, v2};
  }
  return std::nullopt;
}

bool drawGivesZero(Gen g, const mpz_class& freq, unsigned long p) {
  const mpz_class size = abs(freq - 1) + 1;
  const unsigned long steps = iLogBase(kBase, size).get_ui();
  for (unsigned long i = 0; i < p * steps; ++i) next(g);
  return randomIvalInteger(0, freq - 1, g) == 0;
}

}  // namespace quarnel::test::model
