// Runs that only hostile arguments and limits make: long arithmetic that an
// interrupt must still stop at once, the order of failures whatever the
// width, values that are refused or counted without being multiplied out,
// and stack limits that must not crash the run.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_watch.hpp"
#include "support/command_line.hpp"
#include "support/descriptors.hpp"
#include "support/launch.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the stand-ins note on standard error: the SIGINT handler installed
// at start-up, and the clocks read by the first draw.
const std::string kHandlerInstalled = "sigaction sig=2 flags=0\n";
const std::string kClocksRead = "getrusage who=0\ngettimeofday\n";
const std::string kNoParse = "quarnel: Prelude.read: no parse\n";
const std::string kBeyondAnySize =
    "quarnel: out of memory (requested 18446744073709551615 bytes)\n";
// The size of 1e30000000000, which is too large to build at all.
const std::string kTooLargeToBuild = "quarnel: out of memory (requested 12457230384 bytes)\n";

// A refusal comes at once; the bound leaves room for a loaded machine and
// for the process to hand its memory back.
constexpr auto kRefusalBound = milliseconds(2000);
constexpr long kRefusalPeakKiB = 100 * 1024;

// Pinned clocks that note each reading on standard error.
std::vector<std::string> notedClocks() {
  std::vector<std::string> env = pinnedClocks(1100000000, 3000);
  env.push_back("PIN_CLOCK_LOG=2");
  return env;
}

// Reads `fd` until `marker` has arrived or the pipe closes; all of it.
std::string readUntil(int fd, const std::string& marker) {
  std::string got;
  char buf[4096];
  while (got.find(marker) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) break;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

struct Interrupted {
  Outcome outcome;
  Clock::duration afterSignal;
};

// Lets the first draw read the clocks, lets the run work `delay` more, then
// sends SIGINT and times the end.
Interrupted interruptAfterClocks(Launch l, milliseconds delay) {
  l.env = notedClocks();
  Child c(l);
  std::string err = readUntil(c.stderrFd(), kClocksRead);
  std::this_thread::sleep_for(delay);
  const auto sent = Clock::now();
  c.signal(SIGINT);
  Outcome o = c.finish();
  const auto ended = Clock::now();
  o.err = err + o.err;
  return {o, ended - sent};
}

// Each run stands at the signal in work of its own: freq's conversion
// (10^1000000000 takes seconds), its first draw (a plan and a draw of
// millions of steps), or one of many draws of a million steps each.
TEST(InterruptDuringLongArithmetic, EndsWithTheReportWithinTheBound) {
  struct Case {
    std::vector<std::string> args;
    milliseconds delay;
    std::optional<rlim_t> stack;
  };
  const Case cases[] = {
      {{"2", "1", "1e1000000000"}, milliseconds(300), {}},
      {{"3", "1", "1e100000000"}, milliseconds(1000), {}},
      {{"2", "100", "1e10000000"}, milliseconds(3000), {}},
      // The run on a thread stack of its own takes the signal alike.
      {{"2", "1", "1e1000000000"}, milliseconds(300), rlim_t{48} << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    const Interrupted r = interruptAfterClocks({.args = c.args, .stack = c.stack}, c.delay);
    EXPECT_EQ(r.outcome.signal, 0);
    EXPECT_EQ(r.outcome.status, 252);
    EXPECT_EQ(r.outcome.out, "");
    EXPECT_EQ(r.outcome.err, kHandlerInstalled + kClocksRead + kInterrupted);
    EXPECT_LT(r.afterSignal, kInterruptBound)
        << std::chrono::duration_cast<milliseconds>(r.afterSignal).count() << " ms";
  }
}

// On a terminal each line is written as soon as it is built, so when the
// first line of one draw arrives the second draw has just begun: seconds
// of pure work (some four here) on a range of 10^30000000 values that no
// other work encloses. The interrupt must end it there, not when the draw is
// done, and nothing more reaches the terminal.
TEST(InterruptDuringLongArithmetic, InsideOneLongDrawEndsAtOnce) {
  Channel tty = makeTerminal();
  Child c({.args = {"2", "3", "1e30000000"}, .stdoutFd = tty.theirs.get()});
  tty.theirs.reset();
  ASSERT_EQ(readExactly(tty.ours.get(), 3), "||\n");
  const auto sent = Clock::now();
  c.signal(SIGINT);
  const Outcome o = c.finish();
  const auto afterSignal = Clock::now() - sent;
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.err, kInterrupted);
  EXPECT_LT(afterSignal, kInterruptBound)
      << std::chrono::duration_cast<milliseconds>(afterSignal).count() << " ms";
  EXPECT_EQ(drain(tty.ours.get()), "");
}

// The first draw reads the clocks and converts freq before the line asks for
// its memory, so a malformed freq is what is reported, however wide the
// line; only a valid freq meets the refusal of memory.
TEST(FailureOrder, AMalformedFreqWinsOverTheLinesMemory) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // after the handler's note
    int status;
    std::optional<rlim_t> addressSpace;
  };
  const std::vector<Case> cases = {
      {{"100000000000", "1", "x"}, kClocksRead + kNoParse, 1, {}},
      {{"1e30", "1", "x"}, kClocksRead + kNoParse, 1, {}},
      {{"1e30000000000", "1", "x"}, kClocksRead + kNoParse, 1, {}},
      {{"1e30", "1", "3"}, kClocksRead + kBeyondAnySize, 1, {}},
      {{"1e30000000000", "1", "3"}, kClocksRead + kTooLargeToBuild, 1, {}},
      // freq is refused first when neither can be built.
      {{"1e30", "1", "1e40000000000"},
       kClocksRead + "quarnel: out of memory (requested 16609640509 bytes)\n",
       1,
       {}},
      // No line, or no draw: freq is never looked at.
      {{"1e30", "0", "x"}, "", 0, {}},
      {{"1", "1", "x"}, "", 0, {}},
#ifndef QUARNEL_SANITIZED  // an address-space limit means nothing under AddressSanitizer
      {{"10000000000", "1", "x"}, kClocksRead + kNoParse, 1, rlim_t{4000} << 20},
      {{"10000000000", "1", "3"},
       kClocksRead + "quarnel: out of memory (requested 10000000000 bytes)\n",
       1,
       rlim_t{4000} << 20},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    const Outcome o = run({.args = c.args, .env = notedClocks(), .addressSpace = c.addressSpace});
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.args[0] == "1" ? "|\n" : "");
    EXPECT_EQ(o.err, kHandlerInstalled + c.err);
  }
}

// A width beyond any allocation is known from its literal, so it is refused
// with the same report as ever but without building its value: 10^2000000000
// alone took 44 s and 2 GB.
TEST(ValuesRefusedAnyway, CostNeitherTimeNorMemory) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"1e2000000000", "1", "1"}, kBeyondAnySize, 1},
      {{"1e20000000000", "1", "1"}, kBeyondAnySize, 1},
      {{"1e30000000000", "1", "1"}, kTooLargeToBuild, 1},
      {{"1e2000000000", "0", "1"}, "", 0},
      // A height too large to build is refused as ever.
      {{"1", "1e30000000000", "1"}, kTooLargeToBuild, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    const auto started = Clock::now();
    const Outcome o = run({.args = c.args});
    EXPECT_LT(Clock::now() - started, kRefusalBound);
    EXPECT_LT(o.peakKiB, kRefusalPeakKiB);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

// A height of 10^2000000000 lines is counted without being multiplied out:
// the lines start at once.
TEST(ValuesRefusedAnyway, AHugeHeightStartsWritingAtOnce) {
  const auto started = Clock::now();
  Child c({.args = {"1", "1e2000000000", "1"}});
  char buf[8192];
  std::size_t got = 0;
  while (got < sizeof buf) {
    const ssize_t n = ::read(c.stdoutFd(), buf + got, sizeof buf - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  EXPECT_LT(Clock::now() - started, kRefusalBound);
  ASSERT_EQ(got, sizeof buf);
  EXPECT_EQ(std::string(buf, 4), "|\n|\n");
  c.signal(SIGINT);
  const Outcome o = c.finish();
  EXPECT_EQ(o.status, 252);
  EXPECT_LT(o.peakKiB, kRefusalPeakKiB);
}

// The bytes the inherited environment takes on a new process's stack: its
// texts and their pointers.
std::size_t environmentBytes() {
  std::size_t bytes = 0;
  for (char** e = environ; *e != nullptr; ++e) bytes += std::strlen(*e) + 1 + sizeof(char*);
  return bytes;
}

// GMP keeps its temporaries on the stack, 48 KiB and more of them for a
// freq of 100000 digits. The arguments and the environment (which the run
// inherits, and which a package build makes some KiB larger) take stack
// too: below 16 KiB and their size twice over, the dynamic loader itself may
// fail, and AddressSanitizer's runtime needs about twice that to start at all.
TEST(SmallStacks, DoNotCrashTheRun) {
#ifdef QUARNEL_SANITIZED
  constexpr rlim_t kFloor = rlim_t{32} << 10;
#else
  constexpr rlim_t kFloor = rlim_t{16} << 10;
#endif
  const std::vector<std::vector<std::string>> argLists = {
      {"3", "1", "1e100000"},
      {"3", "1", "1e10000"},
      {"3", "1", "1" + std::string(2000, '0')},
  };
  for (const auto& args : argLists) {
    const rlim_t smallest =
        (kFloor + 2 * (args[2].size() + environmentBytes()) + 1023) / 1024 * 1024;
    for (const rlim_t stack : {smallest, rlim_t{48} << 10}) {
      SCOPED_TRACE(commandLine(args).substr(0, 40) + " with a stack of " +
                   std::to_string(stack >> 10) + " KiB");
      const Outcome o = run({.args = args, .stack = stack});
      EXPECT_EQ(o.signal, 0);
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out, "|||\n");  // pairs have a chance of 10^-2000 or less
    }
  }
}

#ifndef QUARNEL_SANITIZED  // an address-space limit means nothing under AddressSanitizer
// With no room left for the run's stack, the run ends with the report.
TEST(SmallStacks, WithoutRoomForTheRunsStackEndAsOutOfMemory) {
  const Outcome o = run(
      {.args = {"3", "1", "1e100000"}, .addressSpace = rlim_t{6} << 20, .stack = rlim_t{64} << 10});
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "quarnel: out of memory (requested 8388608 bytes)\n");
}
#endif

}  // namespace
}  // namespace quarnel::test
