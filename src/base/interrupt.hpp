#pragma once
#include <csignal>

namespace quarnel {

// Set by the SIGINT handler, read and cleared by the run at its checkpoints.
extern volatile std::sig_atomic_t interrupted;

// The SIGINT handler: raises the flag, or ends the process at once with
// status 252 when an earlier request has not been acted on yet.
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

}  // namespace quarnel
