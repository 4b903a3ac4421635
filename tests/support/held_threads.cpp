#include "support/held_threads.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace quarnel::test {

HeldThreadsRun::HeldThreadsRun(Launch l) : log_(makePipe()) {
  ::fcntl(log_.theirs.get(), F_SETFD, 0);  // the child inherits it
  l.env.push_back("PIN_HOLD_THREADS=1");
  l.env.push_back("PIN_CLOCK_LOG=" + std::to_string(log_.theirs.get()));
  child_.emplace(l);
  log_.theirs.reset();
}

bool HeldThreadsRun::waitUntilHeld() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen_.find("held\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{log_.ours.get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[256];
    const ssize_t n = ::read(log_.ours.get(), buf, sizeof buf);
    if (n <= 0) return false;
    seen_.append(buf, static_cast<std::size_t>(n));
  }
  seen_.erase(0, seen_.find("held\n") + 5);
  return true;
}

std::string HeldThreadsRun::restOfLog() {
  return seen_ + drain(log_.ours.get());
}

}  // namespace quarnel::test
