#include "base/out_of_memory.hpp"

#include <unistd.h>
#include <cstdio>

#include "base/report_line.hpp"

namespace quarnel {

void formatOutOfMemory(char (&out)[kOutOfMemoryMessageSize], std::size_t requested) {
  std::snprintf(out, sizeof out, "out of memory (requested %lu bytes)",
                static_cast<unsigned long>(requested));
}

void outOfMemory(std::size_t requested) {
  char message[kOutOfMemoryMessageSize];
  formatOutOfMemory(message, requested);
  errorBelch(message);
  ::_exit(1);
}

}  // namespace quarnel
