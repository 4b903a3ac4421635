// The program's out-of-memory ending.
#include "frame/out_of_memory.hpp"

#include <unistd.h>

#include "frame/report_line.hpp"

namespace quarnel {

void outOfMemory(std::size_t requested) {
  char message[kOutOfMemoryMessageSize];
  formatOutOfMemory(message, requested);
  errorBelch(message);
  ::_exit(1);
}

}  // namespace quarnel
