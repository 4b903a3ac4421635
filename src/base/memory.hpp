#pragma once
#include <cstddef>
#include <cstdint>

namespace quarnel {

// Ends the process at once: the out-of-memory report on standard error and
// status 1, with nothing flushed. Every refused request for memory lands here.
[[noreturn]] void outOfMemory(std::size_t requested);

// The message of that report, formatted without allocating into `out`.
inline constexpr std::size_t kOutOfMemoryMessageSize = 64;
void formatOutOfMemory(char (&out)[kOutOfMemoryMessageSize], std::size_t requested);

// The largest integer, in bits, that the run agrees to build. GMP cannot
// represent much more (it aborts the process instead of failing), so a value
// beyond this is refused as out of memory before GMP is asked for it.
inline constexpr std::uint64_t kMaxIntegerBits = std::uint64_t{1} << 36;

// Routes GMP's allocations through functions that end the run cleanly when
// memory is refused. Called once at start-up.
void installGmpAllocator();

}  // namespace quarnel
