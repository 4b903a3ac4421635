#include "base/interrupt.hpp"

#include <unistd.h>

#include "base/report_line.hpp"

namespace quarnel {

volatile std::sig_atomic_t interrupted = 0;
thread_local constinit volatile std::sig_atomic_t pureWorkDepth = 0;
thread_local constinit const std::stop_token* checkpointStop = nullptr;

void actOnInterrupt() {
  leavePureWorkForReport();
  interrupted = 0;
  errorBelch("interrupted");
  ::_exit(252);
}

}  // namespace quarnel
