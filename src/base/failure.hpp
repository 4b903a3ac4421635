#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace quarnel {

// A failure that carries only its message, reported exactly as it stands,
// and what it refused: a text outside the integer syntax, or a count below
// zero.
struct ErrorCall {
  enum class Kind { NoParse, Negative };
  std::string message;
  Kind kind;
};

// A request for memory that cannot be had, of `requested` bytes, found
// before it is made. The product decides what follows: the program reports
// it and ends, the library throws its Error.
struct MemoryRefused {
  std::size_t requested;
};

// The message that reports a refusal of memory, formatted into `out`
// without allocating.
inline constexpr std::size_t kOutOfMemoryMessageSize = 64;
inline void formatOutOfMemory(char (&out)[kOutOfMemoryMessageSize], std::size_t requested) {
  std::snprintf(out, sizeof out, "out of memory (requested %lu bytes)",
                static_cast<unsigned long>(requested));
}

}  // namespace quarnel
