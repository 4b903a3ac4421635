#pragma once
#include <atomic>
#include <csignal>

namespace quarnel {

// Set by the SIGINT handler, read and cleared by the run at its checkpoints.
extern volatile std::sig_atomic_t interrupted;

// How many PureWork scopes the run is inside; only the run changes it, the
// handler only reads it.
extern volatile std::sig_atomic_t pureWorkDepth;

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

// The places where the run looks at the flag; only a short, bounded amount
// of work passes between two of them.
inline void checkpoint() {
  if (interrupted) actOnInterrupt();
}

// Marks a stretch of long computation that holds no write and no report and
// leaves nothing half-done that anyone outside could see: a conversion, the
// plan of a draw, a draw of many steps. Abandoning it is all that a
// checkpoint would do, so an interrupt inside it is acted on by the handler
// at once. Entering and leaving are checkpoints of their own, for a request
// raised just outside. Only the thread that takes SIGINT (every other thread
// blocks it) enters these scopes.
class PureWork {
 public:
  PureWork() {
    pureWorkDepth = pureWorkDepth + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    checkpoint();
  }
  ~PureWork() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pureWorkDepth = pureWorkDepth - 1;
    checkpoint();
  }
  PureWork(const PureWork&) = delete;
  PureWork& operator=(const PureWork&) = delete;
};

// Called by the one writer of report lines before it writes: from then on an
// interrupt waits for the report, which is the last thing the run does.
inline void leavePureWorkForReport() {
  pureWorkDepth = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace quarnel
