#pragma once
#include <cstddef>
#include <cstdlib>

#include "base/failure.hpp"

namespace quarnel::library {

// Whether `bytes` of memory can be had now, asked before GMP is asked for
// them: GMP's default memory functions end the process when an allocation
// fails, and the library leaves those functions as the process has them.
// Memory that is taken and given back at once, which an address-space limit
// and the kernel's commit limit both answer. Throws MemoryRefused when it
// cannot be had.
inline void probeMemory(std::size_t bytes) {
  if (bytes == 0) return;
  void* p = std::malloc(bytes);
  if (p == nullptr) throw MemoryRefused{bytes};
  std::free(p);
}

}  // namespace quarnel::library
