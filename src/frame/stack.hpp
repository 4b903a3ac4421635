#pragma once
#include <cstddef>

namespace quarnel {

// The stack the run needs at most. GMP keeps its temporaries on the stack;
// they stay below 64 KiB for numbers of any size, so this leaves a wide
// margin, for instrumented builds too.
inline constexpr std::size_t kRunStack = std::size_t{8} << 20;

// Runs body(arg), which never returns, on a stack of at least kRunStack
// bytes: the process's own when its limit allows as much, otherwise the
// stack of a thread made for it, of that size. That thread then runs the
// whole program, with the signal mask the process started with; the first
// thread blocks every signal and only waits, so each signal reaches the run.
// When no such stack can be had, ends with the out-of-memory report.
[[noreturn]] void runOnSufficientStack(void (*body)(void*), void* arg);

}  // namespace quarnel
