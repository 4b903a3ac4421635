// Standard output that refuses bytes: a full device, a closed descriptor, a
// reader that has gone; and one that only makes the program wait.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/command_line.hpp"
#include "support/descriptors.hpp"
#include "support/grid_model.hpp"
#include "support/launch.hpp"
#include "support/syscall_trace.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

// A height no run finishes: the output only ends when it is refused.
const std::string kEndless = "18446744073709551617";  // 2^64 + 1

struct Case {
  std::vector<std::string> args;
  std::string location;  // of the first refused write; empty: nothing is written
};

// The first refused write is reported wherever it happens: while lines are
// produced, or at the flush after the last line (where output that never
// arrived must not pass for success either).
const std::vector<Case> kRefusals = {
    {{"99", "1000", "3"}, "commitAndReleaseBuffer"},  // pending lines make room
    {{"127", "64", "3"}, "hPutChar"},                 // a newline fills the buffer
    {{"0", "8192", "3"}, "hPutChar"},
    {{"8192", "1", "3"}, "commitAndReleaseBuffer"},  // a line of a whole buffer
    {{"10", "3", "3"}, "hFlush"},                    // all of it fits in the buffer
    {{"a"}, "hFlush"},                               // the usage line
    {{"5", "0", "3"}, ""},                           // nothing to write
};

void expectRefusals(const Launch& base, const std::string& kind, int errnum) {
  for (const Case& c : kRefusals) {
    for (const std::string& freq : kFreqOfEveryKind) {
      Launch l = base;
      l.args = withFreq(c.args, freq);
      l.argv0 = "quarnel";
      SCOPED_TRACE(commandLine(l.args));
      const Outcome o = run(l);
      EXPECT_EQ(o.err, c.location.empty() ? "" : refusedOutputReport(c.location, kind, errnum));
      EXPECT_EQ(o.status, c.location.empty() ? 0 : 1);
    }
  }
}

TEST(RefusedOutput, AFullDeviceIsReported) {
  expectRefusals({.stdoutPath = "/dev/full"}, "resource exhausted", ENOSPC);
}

TEST(RefusedOutput, AClosedStandardOutputIsReported) {
  expectRefusals({.closeStdout = true}, "invalid argument", EBADF);
}

// Descriptor 1 stays closed at every write: the files the program reads for
// itself (its processors and, with drawing threads, its clocks) never take
// its number, or the output would go to one of them.
TEST(RefusedOutput, TheProgramsOwnFilesNeverTakeAClosedStandardOutput) {
  ASSERT_TRUE(SyscallTrace::available()) << kNoTrace;
  SyscallTrace trace;
  const Outcome o = run(trace.wrap({.args = {"1000", "20000", "3"}, .closeStdout = true}));
  EXPECT_EQ(o.err, refusedOutputReport("commitAndReleaseBuffer", "invalid argument", EBADF));
  EXPECT_EQ(o.status, 1);
  const StdoutCalls calls = trace.stdoutCalls();
  EXPECT_FALSE(calls.writes.empty());
  EXPECT_EQ(calls.refusedAsClosed, calls.ioctls + static_cast<int>(calls.writes.size()));
}

// The reader closes its end after the first bytes have arrived (or before
// the program starts, for output that fits in the buffer).
Outcome runUntilTheReaderGoes(const Case& c, bool ignoreSigpipe) {
  Channel pipe = makePipe();
  const bool small = c.location == "hFlush";
  if (small) pipe.ours.reset();
  Child child({.args = c.args,
               .argv0 = "quarnel",
               .stdoutFd = pipe.theirs.get(),
               .ignoreSigpipe = ignoreSigpipe});
  pipe.theirs.reset();
  if (!small) {
    EXPECT_EQ(readExactly(pipe.ours.get(), 1).size(), 1u);
    pipe.ours.reset();
  }
  return child.finish();
}

const std::vector<Case> kReaderGone = {
    {{"3", kEndless, "3"}, "hPutChar"},
    {{"99", kEndless, "3"}, "commitAndReleaseBuffer"},
    {{"8192", kEndless, "3"}, "commitAndReleaseBuffer"},
    {{"10", "3", "3"}, "hFlush"},
};

TEST(RefusedOutput, AGoneReaderEndsTheRunBySigpipeWhenItIsNotIgnored) {
  for (const Case& c : kReaderGone) {
    SCOPED_TRACE(commandLine(c.args));
    const Outcome o = runUntilTheReaderGoes(c, false);
    EXPECT_EQ(o.signal, SIGPIPE);
    EXPECT_EQ(o.err, "");
  }
}

TEST(RefusedOutput, AGoneReaderIsReportedWhenSigpipeIsIgnored) {
  for (const Case& c : kReaderGone) {
    SCOPED_TRACE(commandLine(c.args));
    const Outcome o = runUntilTheReaderGoes(c, true);
    EXPECT_EQ(o.err, refusedOutputReport(c.location, "resource vanished", EPIPE));
    EXPECT_EQ(o.status, 1);
  }
}

bool hasExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Waits until the writer has filled the pipe (and so found it full), or has
// ended. Returns false in the second case.
bool waitUntilFull(int readEnd, int capacity, pid_t writer) {
  for (;;) {
    int queued = 0;
    if (::ioctl(readEnd, FIONREAD, &queued) != 0) return false;
    if (queued >= capacity) return true;
    if (hasExited(writer)) return false;
    sched_yield();
  }
}

// Descriptor 1 inherited non-blocking: whenever the pipe is full the writes
// are refused with EAGAIN, and the program must wait and write again. The
// reader takes one page only each time the pipe has been filled up.
TEST(NonBlockingOutput, APipeThatFillsUpStillGetsTheWholeOutput) {
  constexpr std::size_t kWidth = 127, kHeight = 4096;  // whole buffers of 8192 bytes
  Channel pipe = makePipe();
  ASSERT_EQ(::fcntl(pipe.theirs.get(), F_SETFL, O_NONBLOCK), 0);
  const int capacity = ::fcntl(pipe.ours.get(), F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string expected = model::grid(kWidth, kHeight, 3, kSeconds, kCpuMicros);
  ASSERT_GT(expected.size(), 2 * static_cast<std::size_t>(capacity));

  Child child({.args = {std::to_string(kWidth), std::to_string(kHeight), "3"},
               .env = pinnedClocks(kSeconds, kCpuMicros),
               .stdoutFd = pipe.theirs.get()});
  pipe.theirs.reset();
  std::string got;
  int fills = 0;
  while (expected.size() - got.size() >= static_cast<std::size_t>(capacity)) {
    if (!waitUntilFull(pipe.ours.get(), capacity, child.pid())) break;
    ++fills;
    got += readExactly(pipe.ours.get(), page);
  }
  got += drain(pipe.ours.get());
  const Outcome o = child.finish();
  EXPECT_GT(fills, 1);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

}  // namespace
}  // namespace quarnel::test
