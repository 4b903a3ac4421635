#pragma once
#include <gmpxx.h>

#include "io/io_error.hpp"

namespace quarnel::random {

// A wall-clock reading: whole seconds since the epoch and picoseconds within
// that second (whole microseconds times 1000000).
struct TOD {
  mpz_class seconds;
  mpz_class picoseconds;
};

// User plus system processor time of the process so far, in picoseconds.
// A failed query counts as no processor time at all.
mpz_class getCPUTime();

// A failed reading of the wall clock: an IOException, reported as any
// other, that says which call failed.
struct ClockFailure : io::IOException {};

// Throws ClockFailure with the location "getClockTime" when the clock
// cannot be read.
TOD getClockTime();

// The seed of the shared generator from the two readings.
inline mpz_class seedFrom(const mpz_class& cpuPicoseconds, const TOD& now) {
  return now.seconds * 12345 + cpuPicoseconds;
}

// The seed as the first draw takes it: the processor time read first, then
// the wall clock. Throws as getClockTime does.
mpz_class clockSeed();

}  // namespace quarnel::random
