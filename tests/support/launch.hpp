#pragma once
// Runs the real executable as a child process with its descriptors, signal
// dispositions and limits set up from outside, and collects what it wrote.
#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

namespace quarnel::test {

struct Launch {
  std::vector<std::string> args;      // argv[1] onwards
  std::optional<std::string> argv0;   // defaults to the executable's path
  std::string program = QUARNEL_EXE;  // the file executed
  std::vector<std::string> env;       // "NAME=value" added to the environment
  std::optional<std::string> stdoutPath;  // open this file as descriptor 1 instead of a pipe
  bool closeStdout = false;
  bool closeStderr = false;
  bool ignoreSigpipe = false;
  std::optional<rlim_t> addressSpace;  // RLIMIT_AS in bytes
};

struct Outcome {
  std::string out;  // empty when stdout went to a file or was closed
  std::string err;
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;   // the ending signal, or 0
};

Outcome run(const Launch& launch);

// The preload library that pins the clocks the program reads at its first
// draw: getrusage gives `cpuMicros` of user time, gettimeofday `seconds`.
std::vector<std::string> pinnedClocks(long seconds, long cpuMicros);

}  // namespace quarnel::test
