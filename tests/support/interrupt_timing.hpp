#pragma once
// How long an interrupted run takes to end, as the run itself measures it.
// The preload library notes a moment of the thread that raises SIGINT
// (PIN_SIGINT_IN) and of the one that ends the process (_exit); the test
// notes the moment of every thread of the child as it sends SIGINT itself.
// A moment holds the monotonic clock and what the scheduler says of the
// thread: its processor time and its time spent waiting for a processor.
// That wait is the machine's load, not the program's doing, so the time a
// run takes to end is the wall-clock time between the two moments less the
// wait between them: the time the thread ran or was blocked (and never less
// than the processor time it used between them). A busy machine
// then neither fails a sound run nor hides one that goes on working.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/launch.hpp"

namespace quarnel::test {

// An interrupt takes effect within 100 ms. Under a sanitizer the program
// does the sanitizer's work too, at every access and allocation, and takes
// some hundreds of ms (a line of 2 GB begun) where a plain build takes a few.
#ifdef QUARNEL_SANITIZED
inline constexpr std::chrono::milliseconds kInterruptBound{1000};
#else
inline constexpr std::chrono::milliseconds kInterruptBound{100};
#endif

struct Moment {
  pid_t thread = 0;
  std::chrono::nanoseconds wall{};       // CLOCK_MONOTONIC
  std::chrono::nanoseconds processor{};  // the thread's own
  std::chrono::nanoseconds queued{};     // waiting for a processor
};

class InterruptTiming {
 public:
  // Adds the preload library's log of moments to `l`, which must preload it
  // (pinned clocks).
  explicit InterruptTiming(Launch& l);
  ~InterruptTiming();
  InterruptTiming(const InterruptTiming&) = delete;
  InterruptTiming& operator=(const InterruptTiming&) = delete;

  // Notes the moment of every thread of `c`, then sends it SIGINT.
  void signal(const Child& c);

  // Once the child has ended: whether it ended within the bound of the
  // SIGINT, the one this sent or else the first the preload library raised.
  ::testing::AssertionResult endedWithinTheBound() const;

 private:
  std::string path_;
  std::vector<Moment> sent_;
};

}  // namespace quarnel::test
