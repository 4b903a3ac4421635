#include "base/out_of_memory.hpp"

#include <unistd.h>
#include <cstdio>

#include "base/report_line.hpp"

namespace quarnel {

void outOfMemory(std::size_t requested) {
  char message[64];
  std::snprintf(message, sizeof message, "out of memory (requested %lu bytes)",
                static_cast<unsigned long>(requested));
  errorBelch(message);
  ::_exit(1);
}

}  // namespace quarnel
