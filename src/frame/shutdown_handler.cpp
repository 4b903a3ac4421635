// The SIGINT handler, its installation and the interrupt's ending: the
// process frame's alone.
#include "frame/shutdown_handler.hpp"

#include <unistd.h>

#include <atomic>

#include "frame/report_line.hpp"

namespace quarnel {

volatile std::sig_atomic_t interrupted = 0;
thread_local constinit volatile std::sig_atomic_t pureWorkDepth = 0;

namespace {

void checkInterrupt() {
  if (interrupted) actOnInterrupt();
}

class InterruptCheck final : public StopCheck {
 public:
  void checkpoint() override { checkInterrupt(); }
  void enterPureWork() override {
    pureWorkDepth = pureWorkDepth + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    checkInterrupt();
  }
  // A destructor's checkpoint: the flag alone.
  void leavePureWork() noexcept override {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pureWorkDepth = pureWorkDepth - 1;
    checkInterrupt();
  }
};

}  // namespace

StopCheck& interruptCheck() {
  static constinit InterruptCheck check;
  return check;
}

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
