#pragma once
// The program's interrupt: the SIGINT handler, the flag it raises, and the
// stop check that the run's thread looks at.
#include <atomic>
#include <csignal>

#include "base/interrupt.hpp"

namespace quarnel {

// Set by the SIGINT handler, read and cleared by the run at its checkpoints.
extern volatile std::sig_atomic_t interrupted;

// How many PureWork scopes this thread is inside; only the thread itself
// changes it, and the handler, which runs on the thread that takes SIGINT,
// only reads it.
extern thread_local constinit volatile std::sig_atomic_t pureWorkDepth;

// The SIGINT handler. An earlier request not yet acted on: it ends the
// process at once with status 252, silently. Inside pure work: it acts on
// this one itself, at once (the report and status 252). Otherwise it raises
// the flag for the next checkpoint.
extern "C" void shutdown_handler(int);

// Installs shutdown_handler without SA_RESTART, so that a blocking call in
// progress returns. Returns false when the system refuses.
bool installShutdownHandler();

// Ends the run with the "interrupted" report and status 252, discarding any
// pending output.
[[noreturn]] void actOnInterrupt();

// The run's stop check: a checkpoint acts on a raised flag. Of the
// program's threads only the one that takes SIGINT (every other thread
// blocks it) does pure work, and inside it the handler acts at once.
StopCheck& interruptCheck();

// Called by the one writer of report lines before it writes: from then on an
// interrupt waits for the report, which is the last thing the run does.
inline void leavePureWorkForReport() {
  pureWorkDepth = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace quarnel
