/*
 * Runs a launch under strace and counts its calls on descriptor 1, with a temporary file carrying
 * the log between the two steps. wrap turns a launch into one of strace writing to that file; the
 * caller runs it, and only then can stdoutCalls parse the log. The destructor deletes the file, so
 * the log must be read while the object lives.
 */
#include "syscall_trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace quarnel::test {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

}  // namespace

SyscallTrace::SyscallTrace() {
  std::string name = "/tmp/quarnel-trace-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp failed");
  ::close(fd);
  path_ = name;
}

SyscallTrace::~SyscallTrace() {
  ::unlink(path_.c_str());
}

bool SyscallTrace::available() {
  // The trial run happens once, at the first call, and its answer is kept: strace may be installed
  // and still fail to trace, so a 1 by 1 grid must show exactly one write.
  static const bool usable = [] {
    if (::access(kStrace, X_OK) != 0) return false;
    SyscallTrace trace;
    const Outcome o = run(trace.wrap({.args = {"1", "1", "1"}}));
    return o.status == 0 && trace.stdoutCalls().writes.size() == 1;
  }();
  return usable;
}

Launch SyscallTrace::wrap(const Launch& launch) const {
  Launch traced = launch;
  traced.program = kStrace;
  traced.argv0.reset();
  traced.env.clear();
  traced.args = {"-qq", "-e", "signal=none", "-e", "trace=write,ioctl,fcntl", "-o", path_};
  // Each variable reaches the traced program through -E, not strace's own environment.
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
  static const std::regex write(R"(^write\(1, .*, (\d+)\) += )");
  static const std::regex ioctl(R"(^ioctl\(1, )");
  static const std::regex fcntl(R"(^fcntl(64)?\(1, )");
  StdoutCalls calls;
  std::ifstream log(path_);
  std::string line;
  std::smatch m;
  while (std::getline(log, line)) {
    if (std::regex_search(line, m, write))
      calls.writes.push_back(std::stol(m[1]));
    else if (std::regex_search(line, ioctl))
      calls.ioctls++;
    else if (std::regex_search(line, fcntl))
      calls.fcntls++;
  }
  return calls;
}

}  // namespace quarnel::test
