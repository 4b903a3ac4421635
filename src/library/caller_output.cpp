/*
 * Hands output to the caller's sink or memory, and throws once a stop is requested.
 */
#include "library/caller_output.hpp"

#include <sys/types.h>
#include <cstring>

#include "base/interrupt.hpp"

namespace quarnel::library {

io::WriteResult CallerOutput::write(const char* data, std::size_t size) {
  if (sink_ != nullptr) {
    sink_(context_, data, size);
  } else {
    std::memcpy(buffer_.data(), data, size);
    // The next write continues here; size must not exceed what is left.
    buffer_ = buffer_.subspan(size);
  }
  return {static_cast<ssize_t>(size), 0};
}

void CallerOutput::checkpoint() {
  if (stop_.stop_requested()) throw StopRequested{};
}

}  // namespace quarnel::library
