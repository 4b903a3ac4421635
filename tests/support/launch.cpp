/*
 * Starts a program in a forked child and gathers its output and exit state. The Child constructor
 * opens two pipes and forks; the child side applies the launch's settings step by step and then
 * calls execve, while the parent keeps the reading ends. finish() drains both pipes before it
 * reaps, and the destructor kills and reaps a child that was never finished. The remaining
 * functions build the environment for pinned clocks and work out processor sets.
 */
#include "support/launch.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace quarnel::test {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The first setting that applies wins: closed, reader gone, path, descriptor, and otherwise the
// pipe.
void setStdout(const Launch& l, int pipeEnd) {
  if (l.closeStdout) {
    ::close(1);
  } else if (l.readerGone) {
    int fds[2];
    if (::pipe(fds) != 0) ::_exit(127);
    ::close(fds[0]);
    ::dup2(fds[1], 1);
    // If descriptor 1 was free, the new descriptor may itself be 1; closing it then would take
    // away the stdout just set up.
    if (fds[1] != 1) ::close(fds[1]);
  } else if (l.stdoutPath) {
    const int fd = ::open(l.stdoutPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(127);
    ::dup2(fd, 1);
    if (fd != 1) ::close(fd);
  } else if (l.stdoutFd) {
    ::dup2(*l.stdoutFd, 1);  // dup2 clears close-on-exec on the copy
  } else {
    ::dup2(pipeEnd, 1);
  }
}

void confine(int processors) {
  const cpu_set_t chosen = firstProcessorsHere(processors);
  // An empty set, from a count of 0 or an unreadable mask, ends the child with 127 instead of
  // running it unconfined.
  if (CPU_COUNT(&chosen) == 0 || ::sched_setaffinity(0, sizeof chosen, &chosen) != 0) ::_exit(127);
}

void joinCgroup(const std::string& folder) {
  const int fd = ::open((folder + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
  const std::string pid = std::to_string(::getpid());
  if (fd < 0 || ::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
    ::_exit(127);
  ::close(fd);
}

void limitProcesses(rlim_t count) {
  constexpr uid_t kNobody = 65534;
  // Groups go first and the user last: once the process is no longer root, it may not change its
  // groups.
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
    ::_exit(127);
  // Lowered only after the change of user: execve refuses a process that a
  // change of user took over its limit.
  const rlimit limit{count, count};
  if (::setrlimit(RLIMIT_NPROC, &limit) != 0) ::_exit(127);
}

// Runs in the forked copy of the test process, so it must leave through execve or _exit and never
// return into the test's code. Stdout is set up before stderr, because stderr may become a copy of
// it.
[[noreturn]] void execChild(const Launch& l, int outWrite, int errWrite) {
  setStdout(l, outWrite);
  if (l.closeStderr)
    ::close(2);
  else
    ::dup2(l.stderrToStdout ? 1 : errWrite, 2);
  ::signal(SIGPIPE, l.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  // Blocked signals stay blocked across execve, so a mask inherited from the test could keep
  // SIGINT from the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (l.addressSpace) {
    const rlimit limit{*l.addressSpace, *l.addressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (l.stack) {
    const rlimit limit{*l.stack, *l.stack};
    ::setrlimit(RLIMIT_STACK, &limit);
  }
  if (l.cwd && ::chdir(l.cwd->c_str()) != 0) ::_exit(127);
  if (l.processors) confine(*l.processors);
  // Done before limitProcesses, which may give up the root rights that writing to the cgroup
  // folder can need.
  if (l.cgroup) joinCgroup(*l.cgroup);
  if (l.processes) limitProcesses(*l.processes);
  // putenv keeps the pointer and makes no copy, so the strings in l must live until execve. A
  // later entry replaces an earlier one of the same name.
  for (const std::string& e : l.env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv;
  if (!l.emptyArgv) {
    argv.push_back(const_cast<char*>(l.argv0 ? l.argv0->c_str() : l.program.c_str()));
    for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  ::execve(l.program.c_str(), argv.data(), environ);
  ::_exit(127);
}

// A run as the user nobody must reach its files, and the build tree may lie
// under a folder that only root can enter (root's home, for one): the
// executable and a preloaded library are copied into a folder anyone may
// enter, once per test process, and removed with it.
class ReachableFolder {
 public:
  ReachableFolder() {
    char name[] = "/tmp/quarnel-nobody.XXXXXX";
    if (::mkdtemp(name) == nullptr) fail("mkdtemp");
    path_ = name;
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  ~ReachableFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Only the file name is kept, so a second file of the same name replaces the first.
  std::string copy(const std::string& file) const {
    const std::filesystem::path to = path_ / std::filesystem::path(file).filename();
    std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms(0755));
    return to;
  }

 private:
  std::filesystem::path path_;
};

Launch reachableByNobody(Launch l) {
  // Made at the first call and shared by later ones; its destructor removes it when the test
  // process exits normally.
  static const ReachableFolder folder;
  l.program = folder.copy(l.program);
  const std::string preload = "LD_PRELOAD=";
  for (std::string& e : l.env)
    if (e.starts_with(preload)) e = preload + folder.copy(e.substr(preload.size()));
  return l;
}

}  // namespace

Child::Child(const Launch& given) {
  const Launch launch = given.processes && ::geteuid() == 0 ? reachableByNobody(given) : given;
  int out[2], err[2];
  // Close-on-exec keeps these descriptors out of programs started later. A stray copy of a writing
  // end would hold the pipe open, and finish() would never see its end.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) fail("pipe");
  pid_ = ::fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) execChild(launch, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

Child::~Child() {
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
  // A reaped pid may already belong to another process, so it must not be signalled.
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Child::signal(int sig) const {
  if (::kill(pid_, sig) != 0) fail("kill");
}

// Polls both pipes together: reading one to its end first could deadlock with a child blocked on
// the other, full one.
Outcome Child::finish() {
  Outcome result;
  pollfd fds[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* sinks[] = {&result.out, &result.err};
  int* owned[] = {&out_, &err_};
  // Counts the pipes still open. A descriptor of -1 is ignored by poll, and the loop ends when
  // both have closed.
  int open = (out_ >= 0) + (err_ >= 0);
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
        // A hang-up also wakes poll, but the bytes left in the pipe are read first; only a read of
        // 0 or a real error closes it.
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        *owned[i] = -1;
        --open;
      }
    }
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, where getrusage would mix in other children already
  // reaped.
  while (::wait4(pid_, &status, 0, &usage) < 0)
    if (errno != EINTR) fail("wait4");
  reaped_ = true;
  result.peakKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::vector<std::string> pinnedClocks(const Clocks& c) {
  return {std::string("LD_PRELOAD=") + QUARNEL_PRELOAD,
          "PIN_CLOCK_SECONDS=" + std::to_string(c.seconds),
          "PIN_CLOCK_MICROS=" + std::to_string(c.micros),
          "PIN_CLOCK_USER_MICROS=" + std::to_string(c.userMicros),
          "PIN_CLOCK_SYSTEM_MICROS=" + std::to_string(c.systemMicros)};
}

std::vector<std::string> pinnedClocks(long seconds, long cpuMicros) {
  // 3000 gives 1000 of system and 2000 of user time. User time takes the remainder, so 3001 splits
  // into 1000 and 2001 and the sum stays exact.
  const long system = cpuMicros / 3;
  return pinnedClocks({.seconds = seconds,
                       .micros = 654321,
                       .userMicros = cpuMicros - system,
                       .systemMicros = system});
}

int processorsHere() {
  cpu_set_t set;
  return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

cpu_set_t firstProcessorsHere(int n) {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&chosen);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return chosen;
  // Processor numbers may have gaps: with 2, 3 and 5 allowed, n = 2 chooses 2 and 3, and n = 8
  // chooses all three.
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < n; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &chosen);
      ++kept;
    }
  }
  return chosen;
}

}  // namespace quarnel::test
