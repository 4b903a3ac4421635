// Preloaded into the program under test to refuse its first writes on
// descriptor 1, like a device that refuses for a while and then takes data
// again. Every other write goes to the system unchanged.
//   FAIL_WRITE_COUNT   how many writes on descriptor 1 fail, from the first
//   FAIL_WRITE_ERRNO   the error they fail with
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static long number(const char* name, long fallback) {
  const char* v = getenv(name);
  return v ? strtol(v, NULL, 10) : fallback;
}

static long calls;

ssize_t write(int fd, const void* data, size_t size) {
  if (fd == 1 && ++calls <= number("FAIL_WRITE_COUNT", 0)) {
    errno = (int)number("FAIL_WRITE_ERRNO", EIO);
    return -1;
  }
  return syscall(SYS_write, fd, data, size);
}
