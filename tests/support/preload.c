// Preloaded into the program under test so that its first draw sees fixed
// clock readings, which makes the grid a known function of its arguments, and
// so that a test can see which calls it makes and place a SIGINT at a chosen
// one of them.
//   PIN_CLOCK_SECONDS       the seconds gettimeofday reports
//   PIN_CLOCK_MICROS        the microseconds gettimeofday reports
//   PIN_CLOCK_USER_MICROS   the user time getrusage reports for the process
//   PIN_CLOCK_SYSTEM_MICROS the system time getrusage reports for the process
//   PIN_CLOCK_FAIL_ERRNO    when set, gettimeofday fails with this errno
// getrusage about anyone but the process itself (its children, its thread)
// reports no time at all, so that a question about the wrong one shows.
//
//   PIN_CLOCK_LOG           a descriptor that gets one line per call:
//                           "getrusage who=<who>", "gettimeofday",
//                           "sigaction sig=<n> flags=<hex>" (or without flags
//                           when no new action is given)
//   PIN_SIGINT_IN           "<call>" or "<call>:<n>": the n-th (default first)
//                           call of gettimeofday, isatty or write on
//                           descriptor 1, or "futex": futex wait of the main
//                           thread (once a thread is held, with
//                           PIN_HOLD_THREADS), raises SIGINT before it does
//                           its work; a futex wait logs "sigint after <n> bytes at <t>":
//                           the bytes written on descriptor 1 by then, and
//                           CLOCK_MONOTONIC in nanoseconds
//   PIN_SIGINT_COUNT        how many SIGINTs that call raises (default 1)
//   PIN_HOLD_THREADS        when set, a thread other than the main thread that
//                           naps on a futex (a wait with a timeout) sleeps
//                           until it is woken instead: a drawing thread that
//                           finds the ring full holds the block it claimed
//                           until the end of the run. The first logs "held".
//   PIN_PROCESSORS          sched_getaffinity reports this many processors
//                           (the first ones) as the process's, whatever it
//                           may really run on
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static long number(const char* name, long fallback) {
  const char* v = getenv(name);
  return v ? strtol(v, NULL, 10) : fallback;
}

static void note(const char* what) {
  const char* fd = getenv("PIN_CLOCK_LOG");
  if (fd) {
    char line[128];
    const int n = snprintf(line, sizeof line, "%s\n", what);
    if (n > 0) (void)!write(atoi(fd), line, (size_t)n);
  }
}

// Raises the SIGINTs asked for when this is the chosen call of `name`, and
// says whether it did.
static int maybeInterrupt(const char* name, long* calls) {
  const char* at = getenv("PIN_SIGINT_IN");
  const size_t length = strlen(name);
  if (!at || strncmp(at, name, length) != 0 || (at[length] != '\0' && at[length] != ':')) return 0;
  const long chosen = at[length] == ':' ? strtol(at + length + 1, NULL, 10) : 1;
  if (++*calls != chosen) return 0;
  for (long i = number("PIN_SIGINT_COUNT", 1); i > 0; --i) raise(SIGINT);
  return 1;
}

// The definition that this library stands in front of, in `*real`. ISO C
// has no cast from an object pointer to a function pointer; POSIX guarantees
// that the bytes are the function's address.
static void findNext(const char* name, void* real, size_t size) {
  void* found = dlsym(RTLD_NEXT, name);
  memcpy(real, &found, size);
}

static void setMicros(struct timeval* t, long micros) {
  t->tv_sec = micros / 1000000;
  t->tv_usec = micros % 1000000;
}

int getrusage(int who, struct rusage* usage) {
  char line[64];
  snprintf(line, sizeof line, "getrusage who=%d", who);
  note(line);
  memset(usage, 0, sizeof *usage);
  if (who == RUSAGE_SELF) {
    setMicros(&usage->ru_utime, number("PIN_CLOCK_USER_MICROS", 0));
    setMicros(&usage->ru_stime, number("PIN_CLOCK_SYSTEM_MICROS", 0));
  }
  return 0;
}

int gettimeofday(struct timeval* tv, void* tz) {
  (void)tz;
  note("gettimeofday");
  static long calls;
  maybeInterrupt("gettimeofday", &calls);
  const long fail = number("PIN_CLOCK_FAIL_ERRNO", 0);
  if (fail) {
    errno = (int)fail;
    return -1;
  }
  tv->tv_sec = number("PIN_CLOCK_SECONDS", 0);
  tv->tv_usec = number("PIN_CLOCK_MICROS", 0);
  return 0;
}

int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  char line[64];
  if (act) {
    snprintf(line, sizeof line, "sigaction sig=%d flags=%#x", sig, (unsigned)act->sa_flags);
  } else {
    snprintf(line, sizeof line, "sigaction sig=%d", sig);
  }
  note(line);
  int (*real)(int, const struct sigaction*, struct sigaction*);
  findNext("sigaction", &real, sizeof real);
  return real(sig, act, old);
}

int isatty(int fd) {
  static long calls;
  maybeInterrupt("isatty", &calls);
  int (*real)(int);
  findNext("isatty", &real, sizeof real);
  return real(fd);
}

// Bytes that write(2) took on descriptor 1 so far; only the main thread writes.
static long written;

ssize_t write(int fd, const void* data, size_t size) {
  static long calls;
  if (fd == 1) maybeInterrupt("write", &calls);
  ssize_t (*real)(int, const void*, size_t);
  findNext("write", &real, sizeof real);
  const ssize_t n = real(fd, data, size);
  if (fd == 1 && n > 0) written += n;
  return n;
}

// The program sleeps and wakes its threads through syscall(SYS_futex, ...),
// always with all six arguments.
long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
  va_end(ap);
  long (*real)(long, ...);
  findNext("syscall", &real, sizeof real);
  static int held;
  if (number == SYS_futex && (a[1] & FUTEX_CMD_MASK) == FUTEX_WAIT) {
    const int holding = getenv("PIN_HOLD_THREADS") != NULL;
    if (real(SYS_gettid) == getpid()) {
      static long calls;
      if ((!holding || __atomic_load_n(&held, __ATOMIC_ACQUIRE)) &&
          maybeInterrupt("futex", &calls)) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[96];
        snprintf(line, sizeof line, "sigint after %ld bytes at %lld", written,
                 (long long)now.tv_sec * 1000000000 + now.tv_nsec);
        note(line);
      }
    } else if (holding && a[3] != 0) {
      if (!__atomic_exchange_n(&held, 1, __ATOMIC_ACQ_REL)) note("held");
      a[3] = 0;
    }
  }
  return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* set) {
  int (*real)(pid_t, size_t, cpu_set_t*);
  findNext("sched_getaffinity", &real, sizeof real);
  const int result = real(pid, size, set);
  const long claimed = number("PIN_PROCESSORS", -1);
  if (result != 0 || claimed < 0) return result;
  CPU_ZERO_S(size, set);
  for (long cpu = 0; cpu < claimed && (size_t)cpu < 8 * size; ++cpu)
    CPU_SET_S((size_t)cpu, size, set);
  return 0;
}
