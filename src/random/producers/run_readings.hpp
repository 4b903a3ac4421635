#pragma once
// What the main thread reads of the machine while drawing threads work: the
// clocks of its windows and the processors its threads may run on.
#include <pthread.h>

#include <cstdint>

namespace quarnel::random {

// CLOCK_MONOTONIC in nanoseconds: read without a system call.
std::int64_t wallNanos();

// The calling thread's own processor time, user and system, in nanoseconds.
std::int64_t threadCpuNanos();

// The time the thread that made it has spent runnable but not running, on a
// run queue behind other threads, in nanoseconds: the kernel's count in
// /proc/thread-self/schedstat. Time it sleeps (waiting for its reader, say)
// is not in it.
class QueueTime {
 public:
  QueueTime();
  ~QueueTime();
  QueueTime(const QueueTime&) = delete;
  QueueTime& operator=(const QueueTime&) = delete;
  // -1 where the kernel does not tell.
  std::int64_t nanos() const;

 private:
  int fd_;
};

// The processors that the calling thread and `count` others may run on, all
// told: the union of their affinity masks (at least 1; CPU_SETSIZE when none
// can be read).
int processorsOf(const pthread_t* threads, int count);

}  // namespace quarnel::random
