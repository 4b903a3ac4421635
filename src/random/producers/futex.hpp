#pragma once
// The one way the threads of a run sleep and wake each other: Linux futexes
// on 32-bit atomic words, within this process.
#include <atomic>
#include <cstdint>

namespace quarnel::random {

// Sleeps while `word` holds `expected`, until a wake, a signal or, when
// `timeoutNanos` is not 0, that much time has passed. It may also return
// early for no reason: callers look at the word again.
void futexWait(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
               long timeoutNanos = 0);

// Wakes up to `count` threads sleeping on `word`.
void futexWake(std::atomic<std::uint32_t>& word, int count);

}  // namespace quarnel::random
