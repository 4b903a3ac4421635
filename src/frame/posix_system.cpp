#include "frame/posix_system.hpp"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "base/interrupt.hpp"

namespace quarnel::io {

bool PosixSystem::isTerminal() {
  return ::isatty(fd_) != 0;
}

WriteResult PosixSystem::write(const char* data, std::size_t size) {
  const ssize_t n = ::write(fd_, data, size);
  return {n, n < 0 ? errno : 0};
}

// Waits for the descriptor to take data again. A signal ends the wait early
// so that the run can act on it; any other answer, ready or not, lets the
// caller try the write again and see for itself.
void PosixSystem::waitWritable() {
  pollfd p{fd_, POLLOUT, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) quarnel::checkpoint();
}

}  // namespace quarnel::io
