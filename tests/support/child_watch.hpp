#pragma once
// Watching a running child from outside: what reached a pipe, and what the
// kernel says the process is doing. Every wait is bounded and fails the test
// when the state never comes.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {

// Polls `holds` until it is true; false when a generous deadline passes first.
bool waitUntil(const std::function<bool()>& holds);

// Reads from `fd` until at least `n` bytes have arrived and returns all of
// them; fewer only when the writer closed the pipe or the deadline passed.
std::string readAtLeast(int fd, std::size_t n);

// Bytes waiting in a pipe, and how many it can hold.
int bytesInPipe(int fd);
int pipeCapacity(int fd);

// The scheduler state of a process ('R', 'S', 'Z', ...), '?' if unreadable.
char procState(pid_t pid);

// The processor time the process has used so far, all its threads
// together, in milliseconds (to the kernel's tick); -1 if unreadable.
long processorMillis(pid_t pid);

// The number of the system call the process's main thread is in, or -1
// when it is running (or the kernel does not say).
long currentSyscall(pid_t pid);

// The tasks of a running process: its main thread (whose id is the
// process's) and every thread it started; none when it is gone.
std::vector<pid_t> tasksOf(pid_t pid);

// Whether `sig` is still waiting to be taken by the process.
bool signalPending(pid_t pid, int sig);

// Waits until the process is asleep (blocked in a system call) or gone.
bool waitAsleepOrGone(pid_t pid);

// The grid a complete run prints with the pinned clocks.
std::string pinnedGrid(const std::string& width, const std::string& height,
                       const std::string& freq);

// Whether two byte strings are equal; when not, says where they part instead
// of printing megabytes of grid.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want);

}  // namespace quarnel::test
