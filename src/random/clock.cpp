/*
 * Reads processor time and the wall clock as unbounded integers and combines them into a seed.
 */
#include "random/clock.hpp"

#include <sys/resource.h>
#include <sys/time.h>
#include <cerrno>

#include "io/io_error.hpp"

namespace quarnel::random {
namespace {
mpz_class microseconds(const timeval& t) {
  // Widened before multiplying, so no long can overflow: 2 s and 5 µs give 2000005.
  return mpz_class(static_cast<long>(t.tv_sec)) * 1000000 + static_cast<long>(t.tv_usec);
}
}  // namespace

mpz_class getCPUTime() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) usage = rusage{};
  return (microseconds(usage.ru_utime) + microseconds(usage.ru_stime)) * 1000000;
}

mpz_class clockSeed() {
  // A statement of its own fixes the order; as arguments of one call, the readings could come
  // either way round.
  const mpz_class cpu = getCPUTime();
  const TOD now = getClockTime();
  return seedFrom(cpu, now);
}

TOD getClockTime() {
  timeval now{};
  if (::gettimeofday(&now, nullptr) == -1)
    throw ClockFailure{{io::errnoToIOError("getClockTime", errno)}};
  return {mpz_class(static_cast<long>(now.tv_sec)),
          mpz_class(static_cast<long>(now.tv_usec)) * 1000000};
}

}  // namespace quarnel::random
