#pragma once
#include <cstddef>

#include "base/failure.hpp"

namespace quarnel {

// The program's ending for a refused request for memory: the out-of-memory
// report on standard error and status 1, at once, with nothing flushed.
[[noreturn]] void outOfMemory(std::size_t requested);

}  // namespace quarnel
