#include "random/producers/run_readings.hpp"

#include <sched.h>

#include <ctime>

namespace quarnel::random {
namespace {

std::int64_t nanos(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::int64_t wallNanos() {
  return nanos(CLOCK_MONOTONIC);
}

std::int64_t threadCpuNanos() {
  return nanos(CLOCK_THREAD_CPUTIME_ID);
}

int processorsOf(const pthread_t* threads, int count) {
  cpu_set_t all;
  CPU_ZERO(&all);
  // A thread whose mask cannot be read adds nothing. None readable (more
  // processors than a cpu_set_t holds): no bound from the mask.
  bool read = false;
  for (int i = -1; i < count; ++i) {
    cpu_set_t one;
    if (pthread_getaffinity_np(i < 0 ? pthread_self() : threads[i], sizeof one, &one) == 0) {
      CPU_OR(&all, &all, &one);
      read = true;
    }
  }
  const int n = CPU_COUNT(&all);
  return !read ? CPU_SETSIZE : n > 0 ? n : 1;
}

}  // namespace quarnel::random
