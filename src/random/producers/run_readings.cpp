/*
 * Takes readings of clocks, affinity masks and two /proc files whose descriptors stay open between
 * calls. A mask from maskOf selects the per-processor lines whose ticks idleTicksIn sums, and
 * IdleTime::nanos scales that sum to nanoseconds. A reading that fails comes back as -1 or a
 * fallback value, not as an error.
 */
#include "random/producers/run_readings.hpp"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "io/own_file.hpp"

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

ProcFile::ProcFile(const char* path) : fd_(io::openOwnFile(path)) {}

ProcFile::~ProcFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProcFile::read(char* text, std::size_t size) const {
  // One byte is held back for the NUL, so size must not be 0.
  const ssize_t n = fd_ >= 0 ? ::pread(fd_, text, size - 1, 0) : -1;
  if (n <= 0) return false;
  text[n] = '\0';
  return true;
}

ThreadTimes::Reading ThreadTimes::read() const {
  // "<processor time> <time on a run queue> <turns>", in nanoseconds.
  char text[96];
  if (schedstat_.read(text, sizeof text)) {
    char* end;
    const long long onProcessor = std::strtoll(text, &end, 10);
    const char* second = end;
    const long long queued = std::strtoll(second, &end, 10);
    // With no digits to read, strtoll leaves end where it started, so a text of one number falls
    // through to the clock.
    if (end != second) return {onProcessor, queued};
  }
  return {threadCpuNanos(), -1};
}

cpu_set_t maskOf(const pthread_t* threads, int count) {
  cpu_set_t all;
  CPU_ZERO(&all);
  // A thread whose mask cannot be read adds nothing.
  for (int i = -1; i < count; ++i) {
    cpu_set_t one;
    // Index -1 is the calling thread, so a count of 0 still gives its own mask.
    if (pthread_getaffinity_np(i < 0 ? pthread_self() : threads[i], sizeof one, &one) == 0)
      CPU_OR(&all, &all, &one);
  }
  return all;
}

int processorsIn(const cpu_set_t& mask) {
  const int n = CPU_COUNT(&mask);
  return n > 0 ? n : CPU_SETSIZE;
}

std::int64_t IdleTime::nanosPerClockTick() {
  const long hz = ::sysconf(_SC_CLK_TCK);
  // At 100 ticks a second this gives 10,000,000.
  return hz > 0 ? 1'000'000'000 / hz : 0;
}

std::int64_t idleTicksIn(const char* text, const cpu_set_t& mask) {
  std::int64_t ticks = 0;
  const char* line = std::strchr(text, '\n');
  // Starting at the first newline skips the line of sums; the first line without "cpu" ends the
  // walk.
  while (line != nullptr && std::strncmp(++line, "cpu", 3) == 0) {
    const char* next = std::strchr(line, '\n');
    if (next == nullptr) break;
    char* end;
    const long cpu = std::strtol(line + 3, &end, 10);
    if (end != line + 3 && cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &mask)) {
      long long field[5] = {};
      for (long long& f : field) f = std::strtoll(end, &end, 10);
      // For "cpu2 10 0 5 70 4" this adds 74.
      ticks += field[3] + field[4];
    }
    line = next;
  }
  return ticks;
}

std::int64_t IdleTime::nanos(const cpu_set_t& mask) {
  if (nanosPerTick_ == 0 || CPU_COUNT(&mask) == 0 || !stat_.read(text_, sizeof text_)) return -1;
  return idleTicksIn(text_, mask) * nanosPerTick_;
}

}  // namespace quarnel::random
