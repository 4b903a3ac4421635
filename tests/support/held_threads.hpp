#pragma once
// A run whose drawing threads the preloaded library holds back (see
// PIN_HOLD_THREADS in preload.c). Its output is not read until a thread
// is held: by then the ring is full and every thread holds a block it
// claimed, so the main thread comes to a block that no one else will make.
#include <string>

#include "support/launch.hpp"
#include "support/logged_run.hpp"

namespace quarnel::test {

class HeldThreadsRun : public LoggedRun {
 public:
  // The launch needs the preload (pinned clocks) in its environment.
  explicit HeldThreadsRun(Launch l);

  // Waits until a thread is held; false when none is within a generous
  // deadline (the child's output is left unread meanwhile).
  bool waitUntilHeld();
  // The log lines that follow, once the child has ended.
  std::string restOfLog();
};

}  // namespace quarnel::test
