#include "base/interrupt.hpp"

#include <unistd.h>

#include "base/report_line.hpp"

namespace quarnel {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void shutdown_handler(int) {
  if (interrupted) ::_exit(252);
  interrupted = 1;
}

bool installShutdownHandler() {
  struct sigaction action {};
  action.sa_handler = shutdown_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return ::sigaction(SIGINT, &action, nullptr) == 0;
}

void actOnInterrupt() {
  interrupted = 0;
  errorBelch("interrupted");
  ::_exit(252);
}

}  // namespace quarnel
