/*
 * Measures how long a child takes to end after SIGINT by comparing two moments of one thread. The
 * constructor makes a temporary log and names it in the launch's environment, so it must run
 * before the child starts. Starting moments come from signal(), which samples the child's threads,
 * or from the log's "sigint" line; the ending moment comes from its "end" line.
 * endedWithinTheBound() subtracts the two and judges the result.
 */
#include "support/interrupt_timing.hpp"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "support/child_watch.hpp"

namespace quarnel::test {
namespace {

using std::chrono::nanoseconds;

// Where the kernel keeps no scheduler statistics both moments read zeros,
// and the bound falls on the wall-clock time alone.
Moment momentOf(pid_t pid, pid_t thread) {
  // The first two numbers of schedstat are the thread's time on a processor and its time waiting
  // in a run queue, both in nanoseconds.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) +
                     "/schedstat");
  long long processor = 0, queued = 0;
  if (!(stat >> processor >> queued)) processor = queued = 0;
  return Moment{thread, std::chrono::steady_clock::now().time_since_epoch(), nanoseconds(processor),
                nanoseconds(queued)};
}

long long millis(nanoseconds t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
}

}  // namespace

InterruptTiming::InterruptTiming(Launch& l) {
  char name[] = "/tmp/quarnel-times.XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  path_ = name;
  l.env.push_back("PIN_TIMES_LOG=" + path_);
}

InterruptTiming::~InterruptTiming() {
  ::unlink(path_.c_str());
}

void InterruptTiming::signal(const Child& c) {
  // Sampled before the kill, so the time the signal takes to arrive counts towards the bound.
  for (const pid_t thread : tasksOf(c.pid())) sent_.push_back(momentOf(c.pid(), thread));
  c.signal(SIGINT);
}

::testing::AssertionResult InterruptTiming::endedWithinTheBound() const {
  std::ifstream log(path_);
  std::optional<Moment> raised, ended;
  std::string what;
  for (Moment m; log >> what;) {
    long long wall, processor, queued;
    log >> m.thread >> wall >> processor >> queued;
    m.wall = nanoseconds(wall);
    m.processor = nanoseconds(processor);
    m.queued = nanoseconds(queued);
    // The first "sigint" line is kept, while a later "end" line replaces an earlier one.
    if (what == "sigint" && !raised) raised = m;
    if (what == "end") ended = m;
  }
  if (!ended) return ::testing::AssertionFailure() << "the run noted no end";
  const Moment* start = raised ? &*raised : nullptr;
  // Moments sampled here take precedence over a logged "sigint". The scheduler's figures are per
  // thread, so only the sample of the thread that ended the run can be subtracted from its end.
  if (!sent_.empty()) {
    start = nullptr;
    for (const Moment& m : sent_)
      if (m.thread == ended->thread) start = &m;
  }
  if (!start)
    return ::testing::AssertionFailure()
           << "no moment of thread " << ended->thread << " at the signal";
  if (start->thread != ended->thread)
    return ::testing::AssertionFailure()
           << "SIGINT raised on thread " << start->thread << ", the run ended on " << ended->thread;
  const nanoseconds wall = ended->wall - start->wall;
  const nanoseconds queued = ended->queued - start->queued;
  // With 180 ms of wall time, 120 ms queued and 50 ms of processor time, the run is charged
  // max(60, 50) = 60 ms.
  const nanoseconds processor = ended->processor - start->processor;
  // The readings of a running thread lag by up to a tick of the scheduler,
  // so wall less queued time may come out below the processor time used
  // between the moments; the larger of the two counts.
  const nanoseconds taken = std::max(wall - queued, processor);
  ::testing::AssertionResult result =
      taken < kInterruptBound ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  return result << "ended " << millis(taken) << " ms after the signal (" << millis(wall)
                << " ms of wall-clock time, of which " << millis(queued)
                << " ms waiting for a processor; " << millis(processor)
                << " ms of processor time), against a bound of " << kInterruptBound.count()
                << " ms";
}

}  // namespace quarnel::test
