#pragma once
// Runs the program under strace to see, from outside, the calls it makes on
// its standard output.
#include <string>
#include <vector>

#include "support/launch.hpp"

namespace quarnel::test {

// What the traced run did with descriptor 1, and how many threads it started.
struct StdoutCalls {
  std::vector<long> writes;  // the size asked for by each write(2), in order
  int ioctls = 0;            // isatty asks with an ioctl
  int fcntls = 0;
  int threadStarts = 0;     // clone and clone3, which start threads
  int refusedAsClosed = 0;  // writes and ioctls refused with EBADF
};

// What a test that sees calls through strace says when it cannot: such
// tests fail rather than pass unseen.
inline constexpr const char* kNoTrace =
    "strace is missing or cannot trace here (make check installs it; ptrace must be allowed)";

// A trace log in a file of its own, removed afterwards.
class SyscallTrace {
 public:
  SyscallTrace();
  SyscallTrace(const SyscallTrace&) = delete;
  SyscallTrace& operator=(const SyscallTrace&) = delete;
  ~SyscallTrace();

  // False when strace is missing or cannot trace here (ptrace restricted).
  static bool available();

  // The same launch with the program run under strace, its environment
  // passed through to the program only. The program keeps its own path as
  // its invoked name.
  Launch wrap(const Launch& launch) const;
  StdoutCalls stdoutCalls() const;

 private:
  std::string path_;
};

}  // namespace quarnel::test
