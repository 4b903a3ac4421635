#pragma once
#include <cstddef>
#include <cstdio>

namespace quarnel {

// Every refused request for memory lands here, and it never returns. Each
// product has its own: the program's ends the process at once, with the
// out-of-memory report on standard error and status 1 and nothing flushed
// (base/out_of_memory.cpp, part of the program's frame); the library's
// throws its Error of that message (library/failures.cpp). The generator's
// code calls it and never knows which.
[[noreturn]] void outOfMemory(std::size_t requested);

// The message of that report, formatted into `out` without allocating.
inline constexpr std::size_t kOutOfMemoryMessageSize = 64;
inline void formatOutOfMemory(char (&out)[kOutOfMemoryMessageSize], std::size_t requested) {
  std::snprintf(out, sizeof out, "out of memory (requested %lu bytes)",
                static_cast<unsigned long>(requested));
}

}  // namespace quarnel
