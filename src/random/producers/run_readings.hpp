#pragma once
// What the main thread reads of the machine while drawing threads work: the
// clocks of its windows and the processors its threads may run on.
#include <pthread.h>
#include <sched.h>

#include <cstddef>
#include <cstdint>

namespace quarnel::random {

// CLOCK_MONOTONIC in nanoseconds: read without a system call.
std::int64_t wallNanos();

// The calling thread's own processor time, user and system, in nanoseconds.
std::int64_t threadCpuNanos();

// A file of /proc kept open and read again from its start at each reading:
// one pread, with no open or close in a window's upkeep.
class ProcFile {
 public:
  explicit ProcFile(const char* path);
  ~ProcFile();
  ProcFile(const ProcFile&) = delete;
  ProcFile& operator=(const ProcFile&) = delete;
  // Its text, cut to size − 1 bytes and ended by a NUL, in `text`; false
  // where it cannot be read.
  bool read(char* text, std::size_t size) const;

 private:
  int fd_;
};

// The time the thread that made it has spent on a processor, and runnable
// but not running, on a run queue behind other threads, in nanoseconds: the
// kernel's counts in /proc/thread-self/schedstat. Time it sleeps (waiting
// for its reader, say) is in neither.
class ThreadTimes {
 public:
  struct Reading {
    std::int64_t onProcessor;
    std::int64_t queued;  // -1 where the kernel does not tell
  };
  // Where the kernel does not tell, the processor time is the clock's.
  Reading read() const;

 private:
  ProcFile schedstat_{"/proc/thread-self/schedstat"};
};

// The processors that the calling thread and `count` others may run on: the
// union of their affinity masks; none set when none can be read (more
// processors than a cpu_set_t holds).
cpu_set_t maskOf(const pthread_t* threads, int count);

// How many processors a mask from maskOf allows, all told: at least 1, and
// CPU_SETSIZE when it could not be read.
int processorsIn(const cpu_set_t& mask);

// The idle and I/O-wait clock ticks of the processors of `mask`, summed,
// from the text of /proc/stat: the line of all processors' sum, then one
// "cpuN user nice system idle iowait ..." a processor. Lines cut off at the
// end of the text count for nothing.
std::int64_t idleTicksIn(const char* text, const cpu_set_t& mask);

// The time the processors of a mask have spent idle, summed over them, in
// nanoseconds: the kernel's idle and I/O-wait counts in /proc/stat, in
// clock ticks. Another process's work on a processor shows as its not being
// idle; which processors are free nothing else tells.
class IdleTime {
 public:
  // -1 where the kernel does not tell, or the mask is empty (no thread's
  // could be read): that tells nothing of room either.
  std::int64_t nanos(const cpu_set_t& mask);

 private:
  ProcFile stat_{"/proc/stat"};
  std::int64_t nanosPerTick_ = nanosPerClockTick();
  // A line a processor, "cpuN user nice system idle iowait ...", about 60
  // bytes each: room for hundreds of processors, off the stack.
  char text_[32768];
  static std::int64_t nanosPerClockTick();
};

}  // namespace quarnel::random
