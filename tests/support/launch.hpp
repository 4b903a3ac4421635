#pragma once
// Runs the real executable as a child process with its descriptors, signal
// dispositions and limits set up from outside, and collects what it wrote.
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quarnel::test {

struct Launch {
  std::vector<std::string> args;          // argv[1] onwards
  std::optional<std::string> argv0;       // defaults to the executable's path
  std::string program = QUARNEL_EXE;      // the file executed
  std::vector<std::string> env;           // "NAME=value" added to the environment
  std::optional<std::string> stdoutPath;  // open this file as descriptor 1 instead of a pipe
  std::optional<int> stdoutFd;            // or hand the child this descriptor as 1
  bool closeStdout = false;
  bool readerGone = false;  // descriptor 1 a pipe whose reading end is already closed
  bool closeStderr = false;
  bool ignoreSigpipe = false;
  std::optional<rlim_t> addressSpace;  // RLIMIT_AS in bytes
  std::optional<rlim_t> stack;         // RLIMIT_STACK in bytes, soft and hard
  std::optional<std::string> cwd;      // working directory of the child
  bool stderrToStdout = false;         // descriptor 2 a copy of descriptor 1
  bool emptyArgv = false;              // no argument vector at all, not even argv[0]
  // Confines the child to the first `processors` processors the test may
  // run on (fewer when it has fewer).
  std::optional<int> processors;
  // A cgroup folder the child moves itself into before it starts the program.
  std::optional<std::string> cgroup;
  // RLIMIT_NPROC. Root is exempt from it, so a child of root runs as the
  // unprivileged user nobody when this is set.
  std::optional<rlim_t> processes;
};

struct Outcome {
  std::string out;  // what reached the stdout pipe; empty when descriptor 1 was something else
  std::string err;
  int status = -1;   // exit status, or -1 when ended by a signal
  int signal = 0;    // the ending signal, or 0
  long peakKiB = 0;  // the child's largest resident size
};

// A running child. Unless the launch gives descriptor 1 a destination of its
// own, the child writes into a pipe whose reading end the test holds.
class Child {
 public:
  explicit Child(const Launch& launch);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  int stdoutFd() const { return out_; }  // reading end, or -1
  int stderrFd() const { return err_; }  // reading end
  void signal(int sig) const;
  // Reads everything that is left on both pipes, then reaps the child.
  Outcome finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
};

inline Outcome run(const Launch& launch) {
  return Child(launch).finish();
}

// The processors the test itself may run on (its affinity mask), at least 1:
// what Launch::processors confines a child within.
int processorsHere();

// The first `n` of those (all of them when fewer): the processors that
// Launch::processors = n gives a child.
cpu_set_t firstProcessorsHere(int n);

// The clock readings the preload library pins for the program's first draw.
struct Clocks {
  long seconds = 0;       // gettimeofday
  long micros = 0;        // gettimeofday, within the second: never part of the seed
  long userMicros = 0;    // getrusage of the process itself
  long systemMicros = 0;  // the same
};

// Environment for the preload library that pins the clocks the program reads
// at its first draw (see support/preload.c for what else it can do).
std::vector<std::string> pinnedClocks(const Clocks& clocks);

// The same for `cpuMicros` of processor time, split between user and system
// time so that a seed that misses either part shows, and a clock reading
// part-way through its second, which must not count.
std::vector<std::string> pinnedClocks(long seconds, long cpuMicros);

// The clock readings that make the tests' grids reproducible: the seed is
// then 1100000000 × 12345 + 3000 × 10^12 = 13582500000000.
inline constexpr long kSeconds = 1100000000;
inline constexpr long kCpuMicros = 3000;

}  // namespace quarnel::test
