#include "library/failures.hpp"

#include <exception>

#include "base/interrupt.hpp"
#include "base/out_of_memory.hpp"

namespace quarnel {

const char* Stopped::what() const noexcept {
  return "interrupted";
}

// The library's out-of-memory ending: where the program would end the run
// with its report, the caller gets an Error of the same message.
void outOfMemory(std::size_t requested) {
  char message[kOutOfMemoryMessageSize];
  formatOutOfMemory(message, requested);
  throw Error(Error::Kind::OutOfMemory, message);
}

// The library installs no SIGINT handler, so nothing raises the flag that
// leads here (the caller's stop token stops its work instead): this is never
// reached, and would mean the flag was corrupted.
void actOnInterrupt() {
  std::terminate();
}

}  // namespace quarnel
