// SIGINT: the run stops at its next checkpoint, drops whatever standard output
// still holds, reports "interrupted" and ends with status 252; a second SIGINT
// before the first was acted on ends the process at once, silently.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/child_watch.hpp"
#include "support/descriptors.hpp"
#include "support/held_threads.hpp"
#include "support/interrupt_timing.hpp"
#include "support/launch.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

// Lines of 127 columns: 64 of them make one 8192-byte write, so every write
// ends on a line and the grid so far is the first lines of the pinned grid.
constexpr std::size_t kWrite = 8192;
constexpr std::size_t kLinesPerWrite = 64;

Launch longRun(const char* freq = "3") {
  return {.args = {"127", "1000000000", freq}, .env = pinnedClocks(kSeconds, kCpuMicros)};
}

std::string firstLines(std::size_t bytes, const char* freq = "3") {
  return pinnedGrid("127", std::to_string(bytes / kWrite * kLinesPerWrite), freq);
}

void expectInterrupted(const Outcome& o) {
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.err, kInterrupted);
}

// With drawing threads busy (more processors) or none (one).
TEST(Interrupt, DuringALongRunIntoAPipeEndsAfterWholeWrites) {
  for (const int processors : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(processors) + " processors");
    Launch l = longRun();
    l.processors = processors;
    Child c(l);
    std::string out = readAtLeast(c.stdoutFd(), 8 * kWrite);
    ASSERT_EQ(out.size(), 8 * kWrite);
    c.signal(SIGINT);
    const Outcome o = c.finish();
    out += o.out;
    expectInterrupted(o);
    ASSERT_EQ(out.size() % kWrite, 0u);
    EXPECT_TRUE(sameBytes(out, firstLines(out.size())));
  }
}

// Past the held blocks the main thread makes every block itself: an
// interrupt then, wherever it lands, ends the run with whole writes.
TEST(Interrupt, WhileTheMainThreadMakesTheBlocksItself) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  for (const char* freq : {"3", "4611685644765240720"}) {
    SCOPED_TRACE(freq);
    Launch l = longRun(freq);
    l.processors = 3;
    InterruptTiming timing(l);
    HeldThreadsRun held(l);
    ASSERT_TRUE(held.waitUntilHeld());
    std::string out = readAtLeast(held.child().stdoutFd(), 400 * kWrite);
    ASSERT_EQ(out.size(), 400 * kWrite);
    timing.signal(held.child());
    const Outcome o = held.child().finish();
    EXPECT_TRUE(timing.endedWithinTheBound());
    out += o.out;
    expectInterrupted(o);
    ASSERT_EQ(out.size() % kWrite, 0u);
    EXPECT_TRUE(sameBytes(out, firstLines(out.size(), freq)));
  }
}

// The preload library raises SIGINT (`count` times) inside the chosen call:
// "isatty" at the creation of standard output (the first line is built by
// then), "gettimeofday" at the first draw, "write:<n>" in the n-th write(2) on
// descriptor 1. No checkpoint can come between the signal and that call.
Launch interruptedIn(const std::string& call, Launch l, int count = 1) {
  std::vector<std::string> env = pinnedClocks(kSeconds, kCpuMicros);
  env.insert(env.end(), l.env.begin(), l.env.end());
  env.push_back("PIN_SIGINT_IN=" + call);
  env.push_back("PIN_SIGINT_COUNT=" + std::to_string(count));
  l.env = env;
  return l;
}

// A signal that comes once nothing is left to build, with all of the output
// still in the buffer, ends the run before the final flush: nothing is
// written, whichever way the lines were made.
TEST(Interrupt, AfterTheLastLineIsBuiltNothingIsFlushed) {
  const std::vector<std::vector<std::string>> runs = {
      {},  // the usage line
      {"0", "3", "3"},
      {"1", "3", "3"},
      {"7", "3", "1"},
      {"7", "3", "3"},
      {"7", "3", "-5"},
      {"7", "3", "2147483561"},
      {"7", "3", "100000000000000000000"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome o = run(interruptedIn("isatty", {.args = args}));
    EXPECT_EQ(o.out, "");
    expectInterrupted(o);
  }
}

TEST(Interrupt, AtTheFirstDrawEndsTheRunBeforeAnyLine) {
  for (const char* freq : {"1", "3", "2147483561", "100000000000000000000", "x"}) {
    SCOPED_TRACE(freq);
    const Outcome o = run(interruptedIn("gettimeofday", {.args = {"7", "3", freq}}));
    EXPECT_EQ(o.out, "");
    expectInterrupted(o);
  }
}

// A signal that comes in a write lets that write finish, and the run ends
// right after it: exactly the bytes of the writes so far arrive.
TEST(Interrupt, InAWriteEndsTheRunOnceThatWriteIsDone) {
  for (const int write : {1, 5}) {
    SCOPED_TRACE(write);
    const Outcome o =
        run(interruptedIn("write:" + std::to_string(write), {.args = {"127", "1000", "3"}}));
    expectInterrupted(o);
    EXPECT_TRUE(sameBytes(o.out, firstLines(static_cast<std::size_t>(write) * kWrite)));
  }
}

// A write that the signal comes in and that then fails: the failure on its
// way to the report meets the interrupt first, so the run ends as interrupted,
// not with the failed write's report. The same when the failing write is the
// final flush (10 lines of 10 stay in the buffer until then).
TEST(Interrupt, InAWriteThatFailsEndsAsInterrupted) {
  enum class Sink { GoneReader, Full, Closed };
  for (const Sink sink : {Sink::GoneReader, Sink::Full, Sink::Closed}) {
    for (const char* height : {"1000", "10"}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(sink)) + " height " + height);
      Launch l{.args = {"99", height, "3"}};
      l.readerGone = l.ignoreSigpipe = sink == Sink::GoneReader;
      if (sink == Sink::Full) l.stdoutPath = "/dev/full";
      l.closeStdout = sink == Sink::Closed;
      expectInterrupted(run(interruptedIn("write:1", l)));
    }
  }
}

// A second SIGINT before the first was acted on ends the process at once,
// without a report and without the write it came in: what the first write
// handed over is all that arrives.
TEST(Interrupt, TwoInQuickSuccessionEndWithStatus252) {
  const Outcome o = run(interruptedIn("write:2", {.args = {"127", "1000", "3"}}, 2));
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(sameBytes(o.out, firstLines(kWrite)));
}

// 5000000 = 610 × 8192 + 2880: once the first line's full blocks are out,
// its last 2880 columns and newline wait in the buffer while line 2 is built.
// Draws of three or more steps, one at a time, make building a line take
// about a second, so the signal lands while line 2 is built even when this test is
// slow to read (a line of one-step draws could be done and out first).
TEST(Interrupt, WhileALineIsBuiltDropsWhatIsPending) {
  constexpr std::size_t handedOver = 610 * kWrite;
  Child c({.args = {"5000000", "2", "1000000000000000000000"}});
  ASSERT_EQ(readAtLeast(c.stdoutFd(), handedOver).size(), handedOver);
  c.signal(SIGINT);
  const Outcome o = c.finish();
  EXPECT_EQ(o.out, "");  // neither the pending end of line 1 nor anything of line 2
  expectInterrupted(o);
}

// The first draw reads the clocks, and the pinned clocks log it: right after
// it the 2000000000 columns of the only line are made, in whichever way freq
// calls for (one-step draws, two-step draws, or pairs only), by drawing
// threads or, on one processor, by the main thread alone, for seconds. Once
// the run has used 50 ms of processor time since then (what comes before the
// line takes microseconds) it is building the line. Were the line finished
// first, its first block would reach the pipe, seconds later.
TEST(Interrupt, StopsAVeryLongLineWhileItIsBuilt) {
  for (const char* freq : {"3", "4294967296", "1"}) {
    for (const std::optional<int> processors : {std::optional<int>{}, std::optional<int>{1}}) {
      SCOPED_TRACE(std::string(freq) + (processors ? " on one processor" : ""));
      Channel out = makePipe(), log = makePipe();
      ASSERT_EQ(::fcntl(log.theirs.get(), F_SETFD, 0), 0);  // the child inherits it
      Launch l{.args = {"2000000000", "1", freq},
               .env = pinnedClocks(kSeconds, kCpuMicros),
               .stdoutFd = out.theirs.get(),
               .processors = processors};
      l.env.push_back("PIN_CLOCK_LOG=" + std::to_string(log.theirs.get()));
      InterruptTiming timing(l);
      Child c(l);
      log.theirs.reset();
      const std::string started = "sigaction sig=2 flags=0\ngetrusage who=0\n";
      ASSERT_EQ(readAtLeast(log.ours.get(), started.size()), started);
      const long before = processorMillis(c.pid());
      ASSERT_TRUE(waitUntil([&] { return processorMillis(c.pid()) >= before + 50; }));
      timing.signal(c);
      const Outcome o = c.finish();
      expectInterrupted(o);
      EXPECT_TRUE(timing.endedWithinTheBound());
      EXPECT_EQ(bytesInPipe(out.ours.get()), 0);
    }
  }
}

// A draw from a range of 10^20000 values takes over two thousand generator
// steps; a write holds 2730 lines of two columns, one draw each.
TEST(Interrupt, ActsBetweenLongDrawsAfterOutputBegan) {
  constexpr std::size_t firstWrite = 2730 * 3;
  Child c({.args = {"2", "1000000000", "1" + std::string(20000, '0')}});
  const std::string out = readAtLeast(c.stdoutFd(), firstWrite);
  ASSERT_EQ(out.size(), firstWrite);
  c.signal(SIGINT);
  const Outcome o = c.finish();
  EXPECT_EQ(o.out, "");  // stopped within a few draws, long before the next write
  expectInterrupted(o);
  std::string lines;
  for (std::size_t i = 0; i < 2730; ++i) lines += "||\n";  // pairs are that rare
  EXPECT_TRUE(sameBytes(out, lines));
}

// Runs the long run until it is asleep in a write that the full pipe cannot
// take, then delivers SIGINT and waits until the process has taken it.
class BlockedWriter : public ::testing::Test {
 protected:
  void blockOn(int pipeRead) {
    const int capacity = pipeCapacity(pipeRead);
    ASSERT_TRUE(waitUntil(
        [&] { return bytesInPipe(pipeRead) == capacity && procState(child_.pid()) == 'S'; }));
  }
  void interrupt() {
    child_.signal(SIGINT);
    ASSERT_TRUE(waitUntil([&] { return !signalPending(child_.pid(), SIGINT); }));
    ASSERT_TRUE(waitAsleepOrGone(child_.pid()));
  }
  Child child_{longRun()};
  const int capacity_ = pipeCapacity(child_.stdoutFd());
};

// The interrupted write(2) is made again at once, so the process stays in it
// until the reader makes room; it acts on the interrupt once that write is done.
TEST_F(BlockedWriter, FinishesTheWriteThenActsOnTheInterrupt) {
  ASSERT_NO_FATAL_FAILURE(blockOn(child_.stdoutFd()));
  ASSERT_NO_FATAL_FAILURE(interrupt());
  EXPECT_EQ(procState(child_.pid()), 'S');
  const Outcome o = child_.finish();
  expectInterrupted(o);
  EXPECT_EQ(o.out.size(), capacity_ + kWrite);
  EXPECT_TRUE(sameBytes(o.out, firstLines(o.out.size())));
}

// A reader that frees one page lets the blocked write hand over part of its
// block and sleep again; the signal then cuts that write short. The rest of
// the block should still go out before the interrupt is acted on, so that
// what arrives is whole blocks.
TEST_F(BlockedWriter, FinishesAWriteThatTheSignalCutShort) {
  ASSERT_NO_FATAL_FAILURE(blockOn(child_.stdoutFd()));
  std::string out = readAtLeast(child_.stdoutFd(), 4096);
  ASSERT_NO_FATAL_FAILURE(blockOn(child_.stdoutFd()));
  ASSERT_NO_FATAL_FAILURE(interrupt());
  EXPECT_EQ(procState(child_.pid()), 'S');
  const Outcome o = child_.finish();
  out += o.out;
  expectInterrupted(o);
  EXPECT_EQ(out.size(), capacity_ + kWrite);
  EXPECT_TRUE(sameBytes(out, firstLines(out.size())));
}

TEST_F(BlockedWriter, ASecondInterruptEndsTheProcessAtOnceAndSilently) {
  ASSERT_NO_FATAL_FAILURE(blockOn(child_.stdoutFd()));
  ASSERT_NO_FATAL_FAILURE(interrupt());
  child_.signal(SIGINT);
  ASSERT_TRUE(waitUntil([&] { return procState(child_.pid()) == 'Z'; }));
  const Outcome o = child_.finish();
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.size(), static_cast<std::size_t>(capacity_));
}

// A descriptor in non-blocking mode: the run waits for it to become writable
// after EAGAIN, and an interrupt ends that wait at once, with the pipe still full.
TEST(Interrupt, EndsTheWaitForAWritableDescriptorAtOnce) {
  Channel out = makePipe();
  ASSERT_EQ(::fcntl(out.theirs.get(), F_SETFL, O_NONBLOCK), 0);
  Launch l = longRun();
  l.stdoutFd = out.theirs.get();
  Child c(l);
  out.theirs.reset();
  const int capacity = pipeCapacity(out.ours.get());
  ASSERT_TRUE(waitUntil(
      [&] { return bytesInPipe(out.ours.get()) == capacity && procState(c.pid()) == 'S'; }));
  c.signal(SIGINT);
  ASSERT_TRUE(waitUntil([&] { return procState(c.pid()) == 'Z'; }));
  expectInterrupted(c.finish());
  const std::string got = readAtLeast(out.ours.get(), static_cast<std::size_t>(capacity) + 1);
  EXPECT_TRUE(sameBytes(got, firstLines(got.size())));
  EXPECT_EQ(got.size(), static_cast<std::size_t>(capacity));
}

}  // namespace
}  // namespace quarnel::test
