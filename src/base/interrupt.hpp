#pragma once
#include <atomic>
#include <csignal>
#include <stop_token>
#include <utility>

namespace quarnel {

// Set by the SIGINT handler, read and cleared by the run at its checkpoints.
extern volatile std::sig_atomic_t interrupted;

// How many PureWork scopes this thread is inside; only the thread itself
// changes it, and the handler, which runs on the thread that takes SIGINT,
// only reads it.
extern thread_local constinit volatile std::sig_atomic_t pureWorkDepth;

// Work done on behalf of a caller in the same process, rather than of the
// program's run, is stopped through a token instead of the flag: while a
// StopScope is active on a thread, its checkpoints throw StopRequested once the
// token's stop is requested. The program never sets one.
struct StopRequested {};
extern thread_local constinit const std::stop_token* checkpointStop;

class StopScope {
 public:
  explicit StopScope(std::stop_token stop) : stop_(std::move(stop)), outer_(checkpointStop) {
    checkpointStop = &stop_;
  }
  ~StopScope() { checkpointStop = outer_; }
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  const std::stop_token stop_;
  const std::stop_token* outer_;
};

// The SIGINT handler. An earlier request not yet acted on: it ends the
// process at once with status 252, silently. Inside pure work: it acts on
// this one itself, at once (the report and status 252). Otherwise it raises
// the flag for the next checkpoint.
extern "C" void shutdown_handler(int);

// Installs shutdown_handler without SA_RESTART, so that a blocking call in
// progress returns. Returns false when the system refuses.
bool installShutdownHandler();

// Ends the run with the "interrupted" report and status 252, discarding any
// pending output. Each product has its own: the program's is in
// base/shutdown_handler.cpp; in the library, which installs no handler, the
// flag is never raised and its version is never reached.
[[noreturn]] void actOnInterrupt();

// Acts on a pending interrupt; never throws.
inline void checkInterrupt() {
  if (interrupted) actOnInterrupt();
}

// The places where the run looks at the flag; only a short, bounded amount
// of work passes between two of them. A requested stop of the thread's
// StopScope is seen here too.
inline bool stopRequested() {
  const std::stop_token* stop = checkpointStop;
  return stop != nullptr && stop->stop_requested();
}
inline void checkpoint() {
  checkInterrupt();
  if (stopRequested()) throw StopRequested{};
}

// Marks a stretch of long computation that holds no write and no report and
// leaves nothing half-done that anyone outside could see: a conversion, the
// plan of a draw, a draw of many steps. Abandoning it is all that a
// checkpoint would do, so an interrupt inside it is acted on by the handler
// at once. Entering and leaving are checkpoints of their own, for a request
// raised just outside (leaving looks at the flag alone, as a destructor must
// not throw). Of the program's threads only the one that takes SIGINT (every
// other thread blocks it) enters these scopes.
class PureWork {
 public:
  PureWork() {
    pureWorkDepth = pureWorkDepth + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    checkInterrupt();
    if (stopRequested()) {  // no destructor follows a throwing constructor
      pureWorkDepth = pureWorkDepth - 1;
      throw StopRequested{};
    }
  }
  ~PureWork() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pureWorkDepth = pureWorkDepth - 1;
    checkInterrupt();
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
