/*
 * Thin wrappers over the raw futex system call that drop its result, so a caller learns why a wait
 * ended only by reading the word again.
 */
#include "random/producers/futex.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace quarnel::random {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the kernel sees an atomic word as a plain one");

// The kernel only reads the word, and compares it as a whole.
std::uint32_t* address(const std::atomic<std::uint32_t>& word) {
  return const_cast<std::uint32_t*>(reinterpret_cast<const volatile std::uint32_t*>(&word));
}

}  // namespace

// The kernel compares the word with `expected` as it queues the thread, so a change made just
// before the call is not slept through.
void futexWait(const std::atomic<std::uint32_t>& word, std::uint32_t expected, long timeoutNanos) {
  // tv_nsec must stay below a second: 1500000000 becomes 1 s and 500000000 ns.
  const timespec timeout{timeoutNanos / 1000000000, timeoutNanos % 1000000000};
  ::syscall(SYS_futex, address(word), FUTEX_WAIT_PRIVATE, expected,
            timeoutNanos != 0 ? &timeout : nullptr, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t>& word, int count) {
  ::syscall(SYS_futex, address(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace quarnel::random
