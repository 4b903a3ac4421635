#include "random/producers/run_readings.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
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

QueueTime::QueueTime() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

QueueTime::~QueueTime() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t QueueTime::nanos() const {
  // "<processor time> <time on a run queue> <turns>", in nanoseconds.
  char text[96];
  const ssize_t n = fd_ >= 0 ? ::pread(fd_, text, sizeof text - 1, 0) : -1;
  if (n <= 0) return -1;
  text[n] = '\0';
  char* end;
  std::strtoll(text, &end, 10);
  const char* second = end;
  const long long queued = std::strtoll(second, &end, 10);
  return end != second ? queued : -1;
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
