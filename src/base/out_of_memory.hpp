#pragma once
#include <cstddef>

namespace quarnel {

// Ends the process at once: the out-of-memory report on standard error and
// status 1, with nothing flushed. Every refused request for memory lands here.
[[noreturn]] void outOfMemory(std::size_t requested);

// The message of that report, formatted into `out` without allocating.
inline constexpr std::size_t kOutOfMemoryMessageSize = 64;
void formatOutOfMemory(char (&out)[kOutOfMemoryMessageSize], std::size_t requested);

}  // namespace quarnel
