#include "io/own_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quarnel::io {

int openOwnFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  // The lowest free number was a standard one: the copy takes the lowest
  // above them, and the standard one is free again.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

}  // namespace quarnel::io
