/*
 * Holds each thread's current stop check, null until a StopCheckScope sets it.
 */
#include "base/interrupt.hpp"

namespace quarnel {

thread_local constinit StopCheck* threadStopCheck = nullptr;

}  // namespace quarnel
