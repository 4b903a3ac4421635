// Preloaded into the program under test so that its first draw sees fixed
// clock readings, which makes the grid a known function of its arguments.
//   PIN_CLOCK_SECONDS      the seconds gettimeofday reports
//   PIN_CLOCK_CPU_MICROS   the user time getrusage reports, in microseconds
//   PIN_CLOCK_FAIL_ERRNO   when set, gettimeofday fails with this errno
// Each call is also counted on descriptor PIN_CLOCK_LOG, when that is set, as
// one line "getrusage" or "gettimeofday".
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

static long number(const char* name, long fallback) {
  const char* v = getenv(name);
  return v ? strtol(v, NULL, 10) : fallback;
}

static void note(const char* what) {
  const char* fd = getenv("PIN_CLOCK_LOG");
  if (fd) {
    (void)!write(atoi(fd), what, strlen(what));
    (void)!write(atoi(fd), "\n", 1);
  }
}

int getrusage(int who, struct rusage* usage) {
  (void)who;
  note("getrusage");
  memset(usage, 0, sizeof *usage);
  const long micros = number("PIN_CLOCK_CPU_MICROS", 0);
  usage->ru_utime.tv_sec = micros / 1000000;
  usage->ru_utime.tv_usec = micros % 1000000;
  return 0;
}

int gettimeofday(struct timeval* tv, void* tz) {
  (void)tz;
  note("gettimeofday");
  const long fail = number("PIN_CLOCK_FAIL_ERRNO", 0);
  if (fail) {
    errno = (int)fail;
    return -1;
  }
  tv->tv_sec = number("PIN_CLOCK_SECONDS", 0);
  tv->tv_usec = 0;
  return 0;
}
