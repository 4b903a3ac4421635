#include "support/logged_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace quarnel::test {

void StreamHash::add(const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    value = (value ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
  bytes += n;
}

StreamHash outputPrefix(const Launch& l, std::uint64_t n) {
  Child c(l);
  StreamHash h;
  char buf[65536];
  while (h.bytes < n) {
    const std::uint64_t want = n - h.bytes < sizeof buf ? n - h.bytes : sizeof buf;
    const ssize_t got = ::read(c.stdoutFd(), buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    h.add(buf, static_cast<std::size_t>(got));
  }
  c.signal(SIGINT);
  c.finish();
  return h;
}

LoggedRun::LoggedRun(Launch l) : logPipe_(makePipe()) {
  ::fcntl(logPipe_.theirs.get(), F_SETFD, 0);  // the child inherits it
  l.env.push_back("PIN_CLOCK_LOG=" + std::to_string(logPipe_.theirs.get()));
  child_.emplace(l);
  logPipe_.theirs.reset();
}

bool LoggedRun::readUntil(const std::function<bool(const std::string&)>& done, long pace,
                          bool untilEnd) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(120);
  const std::uint64_t startBytes = output_.bytes;
  char buf[65536];
  for (;;) {
    if (!untilEnd && done(log_)) return true;
    if (outputEnded_) return untilEnd;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // At a pace: no more than its bytes since the start.
    bool readOutput = pace != kUnread;
    bool heldBack = false;
    if (pace > 0) {
      const double seconds = std::chrono::duration<double>(now - start).count();
      if (static_cast<double>(output_.bytes - startBytes) >= pace * seconds) {
        readOutput = false;
        heldBack = true;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    // With the log ended and the output unread, nothing more can come.
    if (logEnded_ && !readOutput && !heldBack) return false;
    pollfd fds[] = {{logEnded_ ? -1 : logPipe_.ours.get(), POLLIN, 0},
                    {readOutput ? child_->stdoutFd() : -1, POLLIN, 0}};
    // Held back by the pace, it has just slept: only a look at the log.
    if (::poll(fds, 2, heldBack ? 0 : 10) < 0) continue;
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(fds[0].fd, buf, sizeof buf);
      if (n > 0) log_.append(buf, static_cast<std::size_t>(n));
      if (n == 0) logEnded_ = true;
    }
    if (fds[1].revents != 0) {
      // At a pace, a ten-thousandth of its second at a time: the run sees
      // a reader as steady as a pipe's reader at that rate can be.
      const std::size_t most = pace > 0 ? static_cast<std::size_t>(pace / 10000 + 1) : sizeof buf;
      const std::size_t want = most < sizeof buf ? most : sizeof buf;
      const ssize_t n = ::read(fds[1].fd, buf, want);
      if (n > 0) {
        output_.add(buf, static_cast<std::size_t>(n));
      } else if (n == 0) {
        outputEnded_ = true;
      }
    }
  }
}

Outcome LoggedRun::finish() {
  Outcome o = child_->finish();
  output_.add(o.out.data(), o.out.size());
  logToEnd();
  return o;
}

const std::string& LoggedRun::logToEnd() {
  log_ += drain(logPipe_.ours.get());
  return log_;
}

}  // namespace quarnel::test
