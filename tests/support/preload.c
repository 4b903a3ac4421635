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
//                           descriptor 1 raises SIGINT before it does its work
//   PIN_SIGINT_COUNT        how many SIGINTs that call raises (default 1)
//   PIN_TIMES_LOG           a file that gets a line "sigint <moment>" as the
//                           chosen call raises SIGINT, and "end <moment>" as
//                           the process calls _exit, where <moment> is
//                           "<tid> <wall> <processor> <queued>": the calling
//                           thread, CLOCK_MONOTONIC, and the thread's
//                           processor time and its time spent waiting for a
//                           processor (from /proc), all in nanoseconds
//   PIN_HOLD_THREADS        when set, a thread other than the main thread that
//                           naps on a futex (a wait with a timeout) sleeps
//                           until it is woken instead: a drawing thread that
//                           finds the ring full holds the block it claimed
//                           until the end of the run. The first logs "held",
//                           and the end (_exit) "main since the hold <ns>":
//                           the main thread's processor time since then
//   PIN_HOLD_MILLIS         with PIN_HOLD_THREADS: the holds end this many
//                           milliseconds after the first, and naps are naps
//                           again. From then on, every 8 MiB written on
//                           descriptor 1 logs "after the hold: threads <t>
//                           main <m>": the user time in microseconds that the
//                           other threads (as of their latest futex call) and
//                           the main thread used since the holds ended
//   PIN_LOG_PARKS           when set, a thread other than the main thread
//                           that waits on a futex with no timeout (a drawing
//                           thread parked) logs "parked <tid>", and
//                           "unparked <tid>" when the wait returns
//   PIN_LOG_WAITS           when set, each futex wait of the main thread logs
//                           "main wait <ns>", its timeout in nanoseconds (0
//                           for none)
//   PIN_PROCESSORS          sched_getaffinity reports this many processors
//                           (the first ones) as the process's, whatever it
//                           may really run on
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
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

// Found before the run starts: _exit may be called from a signal handler,
// where dlsym may not.
static void (*realExit)(int);
static ssize_t (*realWrite)(int, const void*, size_t);
static void findNext(const char* name, void* real, size_t size);
__attribute__((constructor)) static void findExitAndWrite(void) {
  findNext("_exit", &realExit, sizeof realExit);
  findNext("write", &realWrite, sizeof realWrite);
}

// What the scheduler says of thread `tid` of this process: its processor
// time and its time waiting for a processor, in nanoseconds (zeros where the
// kernel keeps no such statistics). Only async-signal-safe calls and
// snprintf of integers: _exit, which the SIGINT handler calls, asks too.
static void schedstatOf(long tid, long long* processor, long long* queued) {
  char path[64], stat[128] = "";
  snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
  const int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in >= 0) {
    const ssize_t n = read(in, stat, sizeof stat - 1);
    stat[n > 0 ? n : 0] = '\0';
    close(in);
  }
  char* rest;
  *processor = strtoll(stat, &rest, 10);
  *queued = strtoll(rest, NULL, 10);
}

// Appends "<what> <moment>" to PIN_TIMES_LOG (see above), of the calling
// thread; async-signal-safe as schedstatOf is.
static void noteMoment(const char* what) {
  const char* path = getenv("PIN_TIMES_LOG");
  if (!path) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long processor, queued;
  schedstatOf((long)gettid(), &processor, &queued);
  char line[160];
  const int n = snprintf(line, sizeof line, "%s %ld %lld %lld %lld\n", what, (long)gettid(),
                         (long long)now.tv_sec * 1000000000 + now.tv_nsec, processor, queued);
  const int out = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out >= 0 && n > 0) {
    (void)!realWrite(out, line, (size_t)n);
    close(out);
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
  noteMoment("sigint");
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

static void noteAfterHold(long n);

ssize_t write(int fd, const void* data, size_t size) {
  static long calls;
  if (fd == 1) maybeInterrupt("write", &calls);
  ssize_t (*real)(int, const void*, size_t);
  findNext("write", &real, sizeof real);
  const ssize_t n = real(fd, data, size);
  if (fd == 1) noteAfterHold(n);
  return n;
}

static long long nowNanos(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000 + now.tv_nsec;
}

// The calling thread's user time in microseconds, asked of the kernel itself
// (getrusage above answers for the pinned clocks).
static long userMicros(long (*real)(long, ...)) {
  struct rusage u;
  memset(&u, 0, sizeof u);
  real(SYS_getrusage, RUSAGE_THREAD, &u);
  return u.ru_utime.tv_sec * 1000000L + u.ru_utime.tv_usec;
}

// The main thread's processor time in nanoseconds, asked from any thread.
static long long mainProcessorNanos(void) {
  long long processor, queued;
  schedstatOf((long)getpid(), &processor, &queued);
  return processor;
}

// The main thread's processor time as the first hold began (-1: none yet).
static long long mainAtHold = -1;

// When the first hold began (0: none yet), and the user time that each other
// thread has used since the holds ended, as of its latest futex call.
static long long holdStart;
enum { kSlots = 64 };
static long afterHold[kSlots];
static int slotsTaken;

static int holdsEnded(void) {
  const long millis = number("PIN_HOLD_MILLIS", -1);
  const long long start = __atomic_load_n(&holdStart, __ATOMIC_ACQUIRE);
  return millis >= 0 && start != 0 && nowNanos() >= start + millis * 1000000LL;
}

// A thread other than the main one at a futex call: its user time since the
// holds ended goes into its slot.
static void countAfterHold(long (*real)(long, ...)) {
  static __thread int slot = -1;
  static __thread long base = -1;
  if (!holdsEnded()) return;
  if (slot < 0) {
    slot = __atomic_fetch_add(&slotsTaken, 1, __ATOMIC_RELAXED);
    base = userMicros(real);
  }
  if (slot < kSlots) __atomic_store_n(&afterHold[slot], userMicros(real) - base, __ATOMIC_RELAXED);
}

// The main thread's write of `n` more bytes on descriptor 1.
static void noteAfterHold(long n) {
  static long mainBase = -1, since;
  if (n <= 0 || !holdsEnded()) return;
  long (*real)(long, ...);
  findNext("syscall", &real, sizeof real);
  if (mainBase < 0) mainBase = userMicros(real);
  since += n;
  if (since < (8L << 20)) return;
  since = 0;
  long threads = 0;
  for (int i = 0; i < kSlots; ++i) threads += __atomic_load_n(&afterHold[i], __ATOMIC_RELAXED);
  char line[96];
  snprintf(line, sizeof line, "after the hold: threads %ld main %ld", threads,
           userMicros(real) - mainBase);
  note(line);
}

// The program sleeps and wakes its threads through syscall(SYS_futex, ...),
// always with all six arguments.
long syscall(long nr, ...) {
  va_list ap;
  va_start(ap, nr);
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
  va_end(ap);
  long (*real)(long, ...);
  findNext("syscall", &real, sizeof real);
  if (nr != SYS_futex) return real(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
  const int waits = (a[1] & FUTEX_CMD_MASK) == FUTEX_WAIT;
  const int holding = getenv("PIN_HOLD_THREADS") != NULL;
  const long tid = real(SYS_gettid);
  char line[96];
  if (tid == getpid()) {
    if (waits && getenv("PIN_LOG_WAITS")) {
      const struct timespec* t = (const struct timespec*)a[3];
      const long long timeout = t ? (long long)t->tv_sec * 1000000000 + t->tv_nsec : 0;
      snprintf(line, sizeof line, "main wait %lld", timeout);
      note(line);
    }
    return real(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
  }
  countAfterHold(real);
  if (!waits) return real(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
  const int parked = a[3] == 0 && getenv("PIN_LOG_PARKS") != NULL;
  struct timespec rest;
  if (holding && a[3] != 0) {
    long long start = 0;
    const long long now = nowNanos();
    if (__atomic_compare_exchange_n(&holdStart, &start, now, 0, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE)) {
      note("held");
      __atomic_store_n(&mainAtHold, mainProcessorNanos(), __ATOMIC_RELEASE);
      start = now;
    }
    const long millis = number("PIN_HOLD_MILLIS", -1);
    const long long left = start + millis * 1000000LL - now;
    if (millis < 0) {
      a[3] = 0;
    } else if (left > 0) {
      rest.tv_sec = left / 1000000000;
      rest.tv_nsec = left % 1000000000;
      a[3] = (long)&rest;
    }
  }
  if (parked) {
    snprintf(line, sizeof line, "parked %ld", tid);
    note(line);
  }
  const long result = real(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
  if (parked) {
    snprintf(line, sizeof line, "unparked %ld", tid);
    note(line);
  }
  countAfterHold(real);
  return result;
}

void _exit(int status) {
  noteMoment("end");
  const long long atHold = __atomic_load_n(&mainAtHold, __ATOMIC_ACQUIRE);
  if (atHold >= 0) {
    char line[64];
    snprintf(line, sizeof line, "main since the hold %lld", mainProcessorNanos() - atHold);
    note(line);
  }
  realExit(status);
  __builtin_unreachable();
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
