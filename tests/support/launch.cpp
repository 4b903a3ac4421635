#include "support/launch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace quarnel::test {
namespace {

void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

[[noreturn]] void execChild(const Launch& l, int outWrite, int errWrite) {
  if (l.closeStdout) {
    ::close(1);
  } else if (l.stdoutPath) {
    const int fd = ::open(l.stdoutPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(127);
    ::dup2(fd, 1);
    ::close(fd);
  } else {
    ::dup2(outWrite, 1);
  }
  if (l.closeStderr) ::close(2); else ::dup2(errWrite, 2);
  if (outWrite > 2) ::close(outWrite);
  if (errWrite > 2) ::close(errWrite);
  ::signal(SIGPIPE, l.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  if (l.addressSpace) {
    rlimit limit{*l.addressSpace, *l.addressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  for (const std::string& e : l.env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(l.argv0 ? l.argv0->c_str() : l.program.c_str()));
  for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execve(l.program.c_str(), argv.data(), environ);
  ::_exit(127);
}

}  // namespace

Outcome run(const Launch& launch) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) fail("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) execChild(launch, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  Outcome result;
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::vector<std::string> pinnedClocks(long seconds, long cpuMicros) {
  return {std::string("LD_PRELOAD=") + QUARNEL_PIN_CLOCKS,
          "PIN_CLOCK_SECONDS=" + std::to_string(seconds),
          "PIN_CLOCK_CPU_MICROS=" + std::to_string(cpuMicros)};
}

}  // namespace quarnel::test
