/*
 * Makes connected descriptors for a child's output and reads what arrives at the near end. The
 * makers return owning Fd objects, while the readers borrow a plain number and leave it open. End
 * of file comes only when every copy of the writing end is closed, so a caller must drop its own
 * copy of theirs before reading to the end. System call failures that are not handled on the spot
 * become exceptions through fail.
 */
#include "support/descriptors.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quarnel::test {
namespace {

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  // Without this test, a self-move would close the descriptor and lose it.
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  // Forgetting the number keeps a later reset or the destructor from closing it again, when it may
  // already belong to another open file.
  fd_ = -1;
}

Channel makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
  return {Fd(fds[0]), Fd(fds[1])};
}

Fd makeBrokenPipe() {
  // The temporary channel dies with this statement and closes the reading end, which it still
  // owns.
  return std::move(makePipe().theirs);
}

Channel makeRecordSocket() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) fail("socketpair");
  return {Fd(fds[0]), Fd(fds[1])};
}

Channel makeTerminal() {
  Fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (master.get() < 0) fail("posix_openpt");
  // The slave cannot be opened until the master has been unlocked.
  if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) fail("grantpt");
  const char* name = ::ptsname(master.get());
  if (name == nullptr) fail("ptsname");
  Fd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.get() < 0) fail("open slave");
  // Under the usual output processing, a written "\n" would arrive as "\r\n".
  termios raw{};
  if (::tcgetattr(slave.get(), &raw) != 0) fail("tcgetattr");
  ::cfmakeraw(&raw);
  if (::tcsetattr(slave.get(), TCSANOW, &raw) != 0) fail("tcsetattr");
  return {std::move(master), std::move(slave)};
}

std::string drain(int fd) {
  std::string got;
  char buf[65536];
  for (;;) {
    // An interrupted read matches none of the branches below and is simply tried again.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno == EIO) {
      return got;
    } else if (errno != EINTR) {
      fail("read");
    }
  }
}

std::string readExactly(int fd, std::size_t n) {
  std::string got(n, '\0');
  std::size_t have = 0;
  while (have < n) {
    const ssize_t r = ::read(fd, got.data() + have, n - have);
    if (r > 0) {
      have += static_cast<std::size_t>(r);
    } else if (r == 0 || errno == EIO) {
      break;
    } else if (errno != EINTR) {
      fail("read");
    }
  }
  // Cuts off the unused zero bytes when the writer left early: 3 bytes received out of 5 give a
  // string of 3.
  got.resize(have);
  return got;
}

std::string readWithin(int fd, std::size_t n, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + patience;
  std::string got;
  char buf[65536];
  while (got.size() < n) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, POLLIN, 0};
    // The timeout is held at 0 or above, because poll takes a negative one as a wait without end.
    const int ready = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // Asking for no more than is missing leaves any later bytes in the pipe for the next reader.
    const ssize_t r = ::read(fd, buf, std::min(sizeof buf, n - got.size()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

std::vector<std::string> receiveRecords(int fd) {
  std::vector<std::string> records;
  // Far larger than any single write of the program.
  std::vector<char> buf(1 << 20);
  for (;;) {
    // With MSG_TRUNC the result is the record's full length even if the buffer was too small,
    // which lets the check below notice a cut record.
    const ssize_t n = ::recv(fd, buf.data(), buf.size(), MSG_TRUNC);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("recv");
    }
    if (n == 0) return records;
    if (static_cast<std::size_t>(n) > buf.size()) throw std::runtime_error("record too large");
    records.emplace_back(buf.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace quarnel::test
