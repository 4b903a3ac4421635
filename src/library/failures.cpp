#include "library/failures.hpp"

#include "base/out_of_memory.hpp"

namespace quarnel {

const char* Stopped::what() const noexcept {
  return "interrupted";
}

namespace library {

void throwOutOfMemory(std::size_t requested) {
  char message[kOutOfMemoryMessageSize];
  formatOutOfMemory(message, requested);
  throw Error(Error::Kind::OutOfMemory, message);
}

args::Scaled readBuildable(std::string_view text) {
  args::Scaled value = args::readScaled(text);
  if (!args::buildable(value)) throwOutOfMemory(args::bytesNeeded(value));
  return value;
}

}  // namespace library
}  // namespace quarnel
