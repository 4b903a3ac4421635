// The program's out-of-memory ending.
#include "base/out_of_memory.hpp"

#include <unistd.h>

#include "base/report_line.hpp"

namespace quarnel {

void outOfMemory(std::size_t requested) {
  char message[kOutOfMemoryMessageSize];
  formatOutOfMemory(message, requested);
  errorBelch(message);
  ::_exit(1);
}

}  // namespace quarnel
