/*
 * Wraps a launch in strace, which logs chosen system calls to a temporary file, and then counts
 * the calls on descriptor 1 from that log. The order is wrap, run, then stdoutCalls while the
 * object still lives, since its destructor deletes the log.
 */
#include "support/syscall_trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quarnel::test {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

}  // namespace

SyscallTrace::SyscallTrace() {
  std::string name = "/tmp/quarnel-trace-XXXXXX";
  // mkostemp fills in the X's in place; only the name is kept, for strace opens the log itself
  // through -o.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp failed");
  ::close(fd);
  path_ = name;
}

SyscallTrace::~SyscallTrace() {
  ::unlink(path_.c_str());
}

bool SyscallTrace::available() {
  // Tried once per process, with a real traced run: strace may be present and still be refused
  // ptrace. The run must exit with 0 and show exactly one write.
  static const bool usable = [] {
    if (::access(kStrace, X_OK) != 0) return false;
    try {
      SyscallTrace trace;
      const Outcome o = run(trace.wrap({.args = {"1", "1", "1"}}));
      return o.status == 0 && trace.stdoutCalls().writes.size() == 1;
    } catch (const std::exception&) {
      return false;
    }
  }();
  return usable;
}

Launch SyscallTrace::wrap(const Launch& launch) const {
  Launch traced = launch;
  traced.program = kStrace;
  traced.argv0.reset();
  // The variables go to the program through -E instead, so that one such as LD_PRELOAD does not
  // act on strace itself.
  traced.env.clear();
  traced.args = {"-qq", "-e", "signal=none", "-e", "trace=write,ioctl,fcntl,clone,clone3",
                 "-o",  path_};
  for (const std::string& e : launch.env) {
    traced.args.push_back("-E");
    traced.args.push_back(e);
  }
  traced.args.push_back("--");
  traced.args.push_back(launch.program);
  traced.args.insert(traced.args.end(), launch.args.begin(), launch.args.end());
  return traced;
}

StdoutCalls SyscallTrace::stdoutCalls() const {
  // write(1, "..."..., 8100) = 8100     ioctl(1, TCGETS, ...)     fcntl(1, F_GETFL)
  StdoutCalls calls;
  std::ifstream log(path_);
  std::string line;
  // The output stream's isatty comes before its first write. Writes before
  // it are a runtime's: with descriptor 1 closed at the start, a sanitizer's
  // runtime writes a file of its own there.
  bool streamMade = false;
  while (std::getline(log, line)) {
    const bool isWrite = line.starts_with("write(1, ");
    const bool isIoctl = line.starts_with("ioctl(1, ");
    if (isIoctl) streamMade = true;
    if (isWrite && !streamMade) continue;
    // A refused call is counted here and again below among the writes or ioctls.
    if ((isWrite || isIoctl) && line.find(" = -1 EBADF ") != std::string::npos)
      calls.refusedAsClosed++;
    if (isWrite) {
      // strace pads the line with spaces before " = result".
      const std::size_t equals = line.rfind(" = ");
      // Works from the right, as the written data may itself hold commas or brackets. In "...,
      // 8100) = 8100" the text between the last comma and the bracket is 8100, the size asked for,
      // whatever the result.
      const std::size_t close = line.find_last_of(')', equals);
      const std::size_t comma = line.rfind(", ", close);
      if (equals == std::string::npos || close == std::string::npos || comma == std::string::npos)
        throw std::runtime_error("unexpected trace line: " + line);
      calls.writes.push_back(std::stol(line.substr(comma + 2, close - comma - 2)));
    } else if (isIoctl) {
      calls.ioctls++;
    } else if (line.starts_with("fcntl(1, ") || line.starts_with("fcntl64(1, ")) {
      calls.fcntls++;
    } else if (line.starts_with("clone(") || line.starts_with("clone3(")) {
      calls.threadStarts++;
    }
  }
  return calls;
}

}  // namespace quarnel::test
