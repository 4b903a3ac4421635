#include "base/interrupt.hpp"

namespace quarnel {

volatile std::sig_atomic_t interrupted = 0;
thread_local constinit volatile std::sig_atomic_t pureWorkDepth = 0;
thread_local constinit const std::stop_token* checkpointStop = nullptr;

}  // namespace quarnel
