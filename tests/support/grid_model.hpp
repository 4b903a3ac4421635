#pragma once
// What the program must write for a grid, computed here from first principles
// with GMP alone, so that the tests never take the program's own engines as
// the measure of the program.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/launch.hpp"

namespace quarnel::test::model {

// L'Ecuyer's two-component generator state.
struct Gen {
  std::int32_t s1;
  std::int32_t s2;
};

// One step: advances g and returns its value, in [1, 2147483562].
std::int32_t next(Gen& g);

// The state an integer seed of any size starts from.
Gen createStdGen(mpz_class seed);

// An integer of the inclusive range between l and h (either order), drawn
// from g with as many steps as the size of the range needs.
mpz_class randomIvalInteger(mpz_class l, mpz_class h, Gen& g);

// The seed the program takes from its clocks at its first draw: the seconds
// of the wall clock and the processor time so far, in microseconds.
mpz_class seedFromClocks(long seconds, long cpuMicros);

// The whole standard output of `quarnel width height freq` for clocks that
// read `seconds` and `cpuMicros` at the first draw.
std::string grid(std::size_t width, std::size_t height, const mpz_class& freq, long seconds,
                 long cpuMicros);

// The same for clocks pinned with user and system time apart.
std::string grid(std::size_t width, std::size_t height, const mpz_class& freq,
                 const Clocks& clocks);

// Building start states on purpose, for draws that random states almost
// never meet.

// The state n steps before g: a step multiplies each component by its
// multiplier modulo its modulus, so this multiplies by the inverse n times.
Gen stepsBack(Gen g, unsigned long n);

// Clocks whose readings at the first draw seed the generator with g.
Clocks clocksFor(Gen g);

// A state whose next two steps give the values x1 and x2, if there is one.
std::optional<Gen> stateBefore(std::int32_t x1, std::int32_t x2);

// A state whose next two steps make an accumulator kBase² + x1·kBase + x2
// with the given residue modulo `size`: the first such accumulator from
// `from` on (at least the smallest there is) whose two step values some
// state gives in a row. None when 64 candidates in turn have no state.
struct TwoSteps {
  Gen gen;
  std::int32_t x1;
  std::int32_t x2;
};
std::optional<TwoSteps> twoStepState(const mpz_class& size, const mpz_class& residue,
                                     const mpz_class& from = 0);

// Whether draw p (counted from 0) of [0, freq − 1] from g gives 0.
bool drawGivesZero(Gen g, const mpz_class& freq, unsigned long p);

}  // namespace quarnel::test::model
