// The SIGINT handler, its installation and the interrupt's ending: the
// process frame's alone.
#include <unistd.h>

#include "base/interrupt.hpp"
#include "base/report_line.hpp"

namespace quarnel {

void actOnInterrupt() {
  leavePureWorkForReport();
  interrupted = 0;
  errorBelch("interrupted");
  ::_exit(252);
}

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
