// The SIGINT handler and its installation: the process frame's alone.
#include <unistd.h>

#include "base/interrupt.hpp"

namespace quarnel {

// Everything here is async-signal-safe: the report line is one writev of
// fixed parts, and _exit runs no handlers and flushes nothing.
extern "C" void shutdown_handler(int) {
  if (interrupted) ::_exit(252);
  if (pureWorkDepth > 0) actOnInterrupt();
  interrupted = 1;
}

bool installShutdownHandler() {
  struct sigaction action {};
  action.sa_handler = shutdown_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace quarnel
