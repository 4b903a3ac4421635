// Draws made by drawing threads: the grid is the same whatever number of
// threads make it (set from outside through the processors the run may use),
// and where threads cannot be had the run goes on without them.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_watch.hpp"
#include "support/descriptors.hpp"
#include "support/grid_model.hpp"
#include "support/held_threads.hpp"
#include "support/launch.hpp"
#include "support/logged_run.hpp"
#include "support/quota_cgroup.hpp"
#include "support/syscall_trace.hpp"

namespace quarnel::test {
namespace {

constexpr long kSeconds = 1100000000;
constexpr long kCpuMicros = 3000;

// The main thread's processor time from a hold of every thread to the end of
// a run of 60000 lines: a sanitizer's work at every access makes the blocks
// many times as costly.
#ifdef QUARNEL_SANITIZED
constexpr std::chrono::milliseconds kLateBlocksBound{1000};
#else
constexpr std::chrono::milliseconds kLateBlocksBound{100};
#endif

// Grids large enough for drawing threads: lines of every kind of width, from
// one draw each to several blocks of draws each, and every class of freq the
// threads draw for (one and two steps), besides freq 1, which draws nothing.
struct Grid {
  const char* width;
  const char* height;
  const char* freq;
};
const Grid kGrids[] = {
    {"80", "60000", "3"},          {"80", "60000", "2"},
    {"80", "60000", "0"},          {"80", "60000", "-5"},
    {"80", "60000", "1000"},       {"80", "60000", "2147483560"},
    {"80", "60000", "2147483561"}, {"80", "60000", "4611685644765240720"},
    {"80", "60000", "1"},          {"2", "2100000", "3"},
    {"3", "1500000", "-1"},        {"65537", "70", "3"},
    {"200003", "21", "2"},
};

Outcome runGrid(const Grid& g, Launch extra = {}) {
  extra.args = {g.width, g.height, g.freq};
  extra.env = pinnedClocks(kSeconds, kCpuMicros);
  return run(extra);
}

// A run far too long to end by itself, once its first bytes have arrived.
int tasksOfALongRun(Launch l, const char* freq = "3") {
  l.args = {"80", "1000000000", freq};
  Child c(l);
  char first[4096];
  if (::read(c.stdoutFd(), first, sizeof first) <= 0) return -1;
  return static_cast<int>(tasksOf(c.pid()).size());
}

// A freq of each kind of draw that drawing threads make (one step, two
// steps, and negative freqs of both), with the most drawing threads it
// takes: four for one-step draws, where the main thread is the bound beyond
// them, and eight for the slower two-step draws.
const std::pair<const char*, int> kThreadCaps[] = {
    {"3", 4},          {"-5", 4}, {"1000", 4}, {"2147483561", 8}, {"4611685644765240720", 8},
    {"-2147483560", 8}};

TEST(DrawingThreads, TheGridIsTheSameForAnyNumberOfThreads) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  for (const Grid& g : kGrids) {
    SCOPED_TRACE(std::string("quarnel ") + g.width + " " + g.height + " " + g.freq);
    const Outcome alone = runGrid(g, {.processors = 1});
    ASSERT_EQ(alone.status, 0);
    for (const int processors : {2, 3, 5, 16}) {
      const Outcome o = runGrid(g, {.processors = processors});
      EXPECT_EQ(o.status, 0) << processors << " processors";
      EXPECT_EQ(o.err, "");
      EXPECT_TRUE(o.out == alone.out) << processors << " processors: the grids differ";
    }
  }
}

// Two-step draws of 2147483561 values give 0 once in about 2^31 draws, so
// their grids from ordinary clocks are all bars and show no block's start
// state. These start states make draw p give 0 (its second step is
// 2147483561, the multiple of the range that the accumulator needs): the
// first draw of the second block and draws inside it, the last of the first
// block, and draws in blocks past the ring's first round, made by any thread
// or the main thread. Lines of 80 bars take 79 draws each, so the pair of
// draw p lies in line p / 79, at column 78 − p mod 79 from the left.
TEST(DrawingThreads, TwoStepBlocksStartWhereTheirDrawsAre) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  constexpr std::int32_t kZeroSecondStep = 2147483561;
  std::optional<model::Gen> before;
  for (std::int32_t x1 = 1; !before; ++x1) before = model::stateBefore(x1, kZeroSecondStep);
  for (const unsigned long p :
       {65535ul, 65536ul, 65581ul, 131072ul + 4000, 16ul * 65536 + 100, 41ul * 65536 + 7}) {
    SCOPED_TRACE("draw " + std::to_string(p));
    const Clocks clocks = model::clocksFor(model::stepsBack(*before, 2 * p));
    Launch l{.args = {"80", "60000", "2147483561"}, .env = pinnedClocks(clocks)};
    l.processors = 1;
    const Outcome alone = run(l);
    ASSERT_EQ(alone.status, 0);
    const std::size_t pair = alone.out.find("><");
    ASSERT_NE(pair, std::string::npos);
    EXPECT_EQ(pair / 81, p / 79);
    EXPECT_EQ(pair % 81, 78 - p % 79);
    for (const int processors : {2, 3, 16}) {
      l.processors = processors;
      EXPECT_TRUE(run(l).out == alone.out) << processors << " processors: the grids differ";
    }
    l.processors = 3;
    HeldThreadsRun held(l);
    ASSERT_TRUE(held.waitUntilHeld());
    EXPECT_TRUE(held.child().finish().out == alone.out) << "held threads: the grids differ";
  }
}

// With its threads held back, the main thread makes the blocks they claimed
// as well, and every block after them: the same grid.
TEST(DrawingThreads, TheGridIsTheSameWhenTheMainThreadMakesTheirBlocks) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  for (const Grid& g : kGrids) {
    if (std::string(g.freq) == "1") continue;  // no draws
    SCOPED_TRACE(std::string("quarnel ") + g.width + " " + g.height + " " + g.freq);
    const Outcome alone = runGrid(g, {.processors = 1});
    for (const int processors : {2, 4}) {
      Launch l{.args = {g.width, g.height, g.freq},
               .env = pinnedClocks(kSeconds, kCpuMicros),
               .processors = processors};
      HeldThreadsRun held(l);
      ASSERT_TRUE(held.waitUntilHeld()) << processors << " processors";
      const Outcome o = held.child().finish();
      EXPECT_EQ(o.status, 0) << processors << " processors";
      EXPECT_TRUE(o.out == alone.out) << processors << " processors: the grids differ";
    }
  }
}

// A lone thread makes its blocks in the ring's slots or copies them in, and
// the main thread tries the other way for a window after its second, then
// less and less often: a run of many windows on 2 processors has blocks
// made both ways, and the same grid.
TEST(DrawingThreads, TheGridIsTheSameWhicheverWayALoneThreadMakesItsBlocks) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  Launch l{.args = {"80", "8000000", "3"}, .env = pinnedClocks(kSeconds, kCpuMicros)};
  l.processors = 1;
  const StreamHash alone = outputPrefix(l, UINT64_MAX);
  ASSERT_EQ(alone.bytes, 8000000ull * 81);
  l.processors = 2;
  const StreamHash two = outputPrefix(l, UINT64_MAX);
  EXPECT_EQ(two.bytes, alone.bytes);
  EXPECT_EQ(two.value, alone.value) << "the grids differ";
}

// Up to four for one-step draws, where the main thread is the bound beyond
// them, and up to eight for the slower two-step draws.
TEST(DrawingThreads, OnePerProcessorBesidesTheMainThreadUpToAFew) {
  const int here = processorsHere();
  for (const auto& [freq, most] : kThreadCaps) {
    for (const int processors : {1, 2, 3, 5, 6, 16}) {
      const int used = processors < here ? processors : here;
      const int drawing = used - 1 < most ? used - 1 : most;
      EXPECT_EQ(tasksOfALongRun({.processors = processors}, freq), 1 + drawing)
          << "freq " << freq << ", " << processors << " processors";
    }
  }
}

// A quota of q processors' time, rounded down, counts as q processors; the
// affinity mask still wins where it allows fewer.
TEST(DrawingThreads, NoMoreThanTheCpuQuotaGivesTimeFor) {
  const int here = processorsHere();
  struct Case {
    long quotaMicros;  // in every 100000
    int processors;
    int drawing;
  };
  const Case cases[] = {
      {100000, 16, 0}, {50000, 16, 0}, {250000, 16, 1}, {300000, 16, 2}, {400000, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quotaMicros) + " of 100000, " + std::to_string(c.processors) +
                 " processors");
    const QuotaCgroup cgroup(c.quotaMicros);
    if (!cgroup.error().empty()) {
      if (QuotaCgroup::required()) FAIL() << "no cgroup, where one is needed: " << cgroup.error();
      GTEST_SKIP() << "no cgroup can be made here: " << cgroup.error();
    }
    const int allowed = c.processors < here ? c.processors : here;
    const int drawing = c.drawing < allowed - 1 ? c.drawing : allowed - 1;
    EXPECT_EQ(tasksOfALongRun({.processors = c.processors, .cgroup = cgroup.folder()}),
              1 + drawing);
  }
}

// The count follows the processors the run is told it has, so the cap shows
// on any machine: the preload library claims them.
TEST(DrawingThreads, OnePerProcessorClaimedUpToTheCap) {
  for (const auto& [freq, most] : kThreadCaps) {
    for (const int claimed : {2, 3, 5, 6, 9, 10, 64}) {
      Launch l{.env = pinnedClocks(kSeconds, kCpuMicros)};
      l.env.push_back("PIN_PROCESSORS=" + std::to_string(claimed));
      const int drawing = claimed - 1 < most ? claimed - 1 : most;
      EXPECT_EQ(tasksOfALongRun(l, freq), 1 + drawing)
          << "freq " << freq << ", " << claimed << " processors claimed";
    }
  }
}

// A two-step draw gives 0 once in 2^31 draws, so two-step grids from
// ordinary clocks are all bars, whichever state each block starts from. The
// clocks here are chosen so that one draw past the first block gives 0: in
// block 1, at the start of block 5, and past the ring's first round of 16
// blocks. The grid must have that pair where the model has it, however many
// threads make the blocks.
TEST(DrawingThreads, TwoStepZerosPastTheFirstBlockLandWhereTheModelHasThem) {
  constexpr unsigned long kBlock = 65536;
  constexpr std::size_t kWidth = 80, kHeight = 60000;  // 4.8 million columns: threads pay
  for (const char* freq : {"2147483561", "4611685644765240720"}) {
    for (const unsigned long p : {kBlock + 4321, 5 * kBlock, 16 * kBlock + 777}) {
      SCOPED_TRACE(std::string("freq ") + freq + ", a zero at draw " + std::to_string(p));
      const auto planted = model::twoStepState(mpz_class(freq), 0);
      ASSERT_TRUE(planted);
      const model::Gen start = model::stepsBack(planted->gen, 2 * p);
      ASSERT_TRUE(model::drawGivesZero(start, mpz_class(freq), p));
      const Clocks clocks = model::clocksFor(start);
      // Lines of 80 take at least 40 draws each.
      const std::string want = model::grid(kWidth, p / 40 + 2, mpz_class(freq), clocks);
      ASSERT_NE(want.find("><"), std::string::npos);
      for (const int claimed : {2, 3, 9}) {
        Launch l{.args = {std::to_string(kWidth), std::to_string(kHeight), freq},
                 .env = pinnedClocks(clocks)};
        l.env.push_back("PIN_PROCESSORS=" + std::to_string(claimed));
        const Outcome o = run(l);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out.size(), (kWidth + 1) * kHeight);
        EXPECT_TRUE(o.out.compare(0, want.size(), want) == 0)
            << claimed << " processors claimed: the grid differs from the model";
      }
    }
  }
}

// A width times a height past 2^64 columns: the run must keep writing with
// threads as without, the same bytes. A few megabytes are read, then the run
// is stopped.
TEST(DrawingThreads, AColumnCountPastTwoToThe64KeepsTheRunWriting) {
  constexpr std::size_t kRead = 4 << 20;
  struct Case {
    const char* width;
    const char* height;
  };
  for (const Case& c : {Case{"81", "4611686018427387904"}, Case{"65537", "281474976710656"}}) {
    SCOPED_TRACE(std::string("quarnel ") + c.width + " " + c.height + " 3");
    std::string alone;
    for (const int claimed : {1, 3, 9}) {
      Launch l{.args = {c.width, c.height, "3"}, .env = pinnedClocks(kSeconds, kCpuMicros)};
      l.env.push_back("PIN_PROCESSORS=" + std::to_string(claimed));
      Child child(l);
      const std::string out = readWithin(child.stdoutFd(), kRead, std::chrono::seconds(20));
      child.signal(SIGINT);
      const Outcome o = child.finish();
      EXPECT_EQ(o.status, 252) << claimed << " processors claimed";
      ASSERT_EQ(out.size(), kRead) << claimed << " processors claimed: the run stopped writing";
      if (claimed == 1) alone = out;
      EXPECT_TRUE(out == alone) << claimed << " processors claimed: the grids differ";
    }
  }
}

// The tasks of a running process but its main thread: its drawing threads.
std::vector<pid_t> threadsOf(pid_t pid) {
  std::vector<pid_t> threads = tasksOf(pid);
  std::erase(threads, pid);
  return threads;
}

// Every task of a process confined to the first `n` processors the test may
// run on (those of Launch::processors = n), as taskset -a does.
void confineAll(pid_t pid, int n) {
  const cpu_set_t set = firstProcessorsHere(n);
  for (const pid_t tid : tasksOf(pid)) ::sched_setaffinity(tid, sizeof set, &set);
}

// Which threads the log (PIN_LOG_PARKS) leaves parked: a thread is parked
// from its "parked" line to its "unparked" one.
std::map<long, bool> parkedIn(const std::string& log) {
  std::map<long, bool> parked;
  std::istringstream lines(log);
  std::string word;
  long tid;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream l(line);
    if (l >> word >> tid && (word == "parked" || word == "unparked"))
      parked[tid] = word == "parked";
  }
  return parked;
}

bool allParked(const std::string& log, const std::vector<pid_t>& threads) {
  const std::map<long, bool> parked = parkedIn(log);
  for (const pid_t t : threads) {
    const auto it = parked.find(t);
    if (it == parked.end() || !it->second) return false;
  }
  return true;
}

// A run of `height` lines of 80 with 2 drawing threads whose holds end after
// `millis`, once one is held (its output unread until then).
std::unique_ptr<HeldThreadsRun> heldFor(const char* millis, const char* height,
                                        const std::vector<std::string>& env) {
  Launch l{.args = {"80", height, "3"}, .env = env};
  l.env.push_back("PIN_PROCESSORS=3");
  l.env.push_back(std::string("PIN_HOLD_MILLIS=") + millis);
  auto run = std::make_unique<HeldThreadsRun>(l);
  if (!run->waitUntilHeld()) return nullptr;
  return run;
}

// While the threads are held (for 100 ms, a few windows), the main thread
// goes on alone and parks them: they give nothing. Once the holds end, the
// run tries them again (they come out of their park), on a busy machine too,
// where that waits for the longest gap between tries; the grid is the same
// as a run's alone.
TEST(DrawingThreads, HeldThreadsAreParkedAndTriedAgainOnceReleased) {
  std::vector<std::string> env = pinnedClocks(kSeconds, kCpuMicros);
  env.push_back("PIN_LOG_PARKS=1");
  const std::unique_ptr<HeldThreadsRun> held = heldFor("100", "1000000000", env);
  ASSERT_TRUE(held) << "no thread was held";
  LoggedRun& run = *held;
  const std::size_t heldAt = run.log().find("held\n");
  // A park after the hold began, and then a thread out of its park.
  const auto triedAgain = [heldAt](const std::string& log) {
    const std::size_t parked = log.find("parked", heldAt);
    return parked != std::string::npos && log.find("unparked", parked) != std::string::npos;
  };
  EXPECT_TRUE(run.readUntil(triedAgain, LoggedRun::kAtOnce)) << run.log();
  run.child().signal(SIGINT);
  const StreamHash seen = run.output();
  run.finish();
  const StreamHash alone =
      outputPrefix({.args = {"80", "1000000000", "3"}, .env = env, .processors = 1}, seen.bytes);
  EXPECT_EQ(seen.value, alone.value) << "the grids differ";
}

// A thread held for a few milliseconds makes the main thread make the block
// it claimed and give its slot back: the threads must make blocks again
// afterwards. Once the main thread is past the held blocks (a ring's worth
// of output past the hold, and more), the output is read slowly, so that the
// main thread, bound by its reader, has threads make its blocks whatever the
// load; their user time after the hold, against the main thread's, shows
// whether they do (the main thread alone makes every block, and its user
// time is then theirs too).
TEST(DrawingThreads, ThreadsMakeBlocksAgainAfterOneIsHeldBriefly) {
  const std::unique_ptr<HeldThreadsRun> held =
      heldFor("20", "1000000", pinnedClocks(kSeconds, kCpuMicros));
  ASSERT_TRUE(held) << "no thread was held";
  LoggedRun& run = *held;
  const std::uint64_t past = run.output().bytes + (4 << 20);
  const auto pastTheHeldBlocks = [&run, past](const std::string&) {
    return run.output().bytes >= past;
  };
  ASSERT_TRUE(run.readUntil(pastTheHeldBlocks, LoggedRun::kAtOnce)) << "the output stopped";
  run.readToEnd(64 << 20);
  EXPECT_EQ(run.finish().status, 0);
  const std::size_t last = run.log().rfind("after the hold: ");
  ASSERT_NE(last, std::string::npos) << run.log();
  long threads = -1, mainThread = -1;
  std::string word;
  std::istringstream(run.log().substr(last + 16)) >> word >> threads >> word >> mainThread;
  ASSERT_GT(mainThread, 0) << run.log().substr(last);
  EXPECT_GE(4 * threads, mainThread)
      << "threads' user time after the hold " << threads << " us, the main thread's " << mainThread
      << " us: the threads stopped making blocks";
}

// The main thread spins for a block a thread is late with about as long as
// a block takes to make, then makes it itself: never asleep (where it slept,
// its processor went to other work), and never for milliseconds. With every
// thread held for good, it makes their blocks itself: the preload logs each
// futex wait of the main thread, and its processor time from the hold to the
// end, a few milliseconds of making and writing the rest, against about a
// block's time for each of the four held blocks.
TEST(DrawingThreads, TheMainThreadSpinsBrieflyForALateBlockAndNeverSleeps) {
  Launch l{.args = {"80", "60000", "3"}, .env = pinnedClocks(kSeconds, kCpuMicros)};
  l.env.push_back("PIN_PROCESSORS=5");
  l.env.push_back("PIN_LOG_WAITS=1");
  HeldThreadsRun held(l);
  ASSERT_TRUE(held.waitUntilHeld());
  EXPECT_EQ(held.child().finish().status, 0);
  const std::string log = held.restOfLog();
  EXPECT_EQ(log.find("main wait"), std::string::npos) << "the main thread slept:\n" << log;
  const std::size_t at = log.find("main since the hold ");
  ASSERT_NE(at, std::string::npos) << log;
  const auto since = std::chrono::nanoseconds(std::stoll(log.substr(at + 20)));
  EXPECT_LT(since, kLateBlocksBound)
      << "the main thread used " << since.count() << " ns of processor time after the hold";
}

// All threads confined to one processor mid-run (taskset -a): the threads
// are parked, and stay parked while the mask leaves them no room; widened
// again, the run tries them again. The grid is the same as a run's alone.
// On 3 processors where there are, so that more than one thread follows.
TEST(DrawingThreads, FollowTheMaskWhenItNarrowsAndWidens) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  const int processors = processorsHere() < 3 ? processorsHere() : 3;
  Launch l{.args = {"80", "1000000000", "3"}, .env = pinnedClocks(kSeconds, kCpuMicros)};
  l.env.push_back("PIN_LOG_PARKS=1");
  l.processors = processors;
  LoggedRun run(l);
  const auto read = [&run](std::uint64_t bytes) {
    const std::uint64_t until = run.output().bytes + bytes;
    return run.readUntil([&run, until](const std::string&) { return run.output().bytes >= until; },
                         LoggedRun::kAtOnce);
  };
  ASSERT_TRUE(read(8 << 20));
  const std::vector<pid_t> threads = threadsOf(run.child().pid());
  ASSERT_EQ(threads.size(), static_cast<std::size_t>(processors - 1));
  confineAll(run.child().pid(), 1);
  std::size_t narrowed = run.log().size();
  EXPECT_TRUE(run.readUntil([&](const std::string& log) { return allParked(log, threads); },
                            LoggedRun::kAtOnce))
      << "not every thread parked on one processor:\n"
      << run.log().substr(narrowed);
  const std::size_t parked = run.log().size();
  ASSERT_TRUE(read(64 << 20));
  EXPECT_EQ(run.log().find("unparked", parked), std::string::npos)
      << "a thread worked again on one processor";
  confineAll(run.child().pid(), processors);
  EXPECT_TRUE(run.readUntil(
      [parked](const std::string& log) {
        return log.find("unparked", parked) != std::string::npos;
      },
      LoggedRun::kAtOnce))
      << "the threads stayed parked on " << processors << " processors";
  run.child().signal(SIGINT);
  const StreamHash seen = run.output();
  run.finish();
  Launch alone{.args = l.args, .env = pinnedClocks(kSeconds, kCpuMicros), .processors = 1};
  EXPECT_EQ(seen.value, outputPrefix(alone, seen.bytes).value) << "the grids differ";
}

// Each thread starts on a processor of its own, away from the main thread's,
// and may then run on every processor of the run's: the main thread's mask.
TEST(DrawingThreads, EveryThreadMayRunOnEveryProcessorOfTheRun) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  const int processors = processorsHere() < 3 ? processorsHere() : 3;
  Child c({.args = {"80", "1000000000", "3"}, .processors = processors});
  char first[4096];
  ASSERT_GT(::read(c.stdoutFd(), first, sizeof first), 0);
  const cpu_set_t run = firstProcessorsHere(processors);
  cpu_set_t main;
  ASSERT_EQ(::sched_getaffinity(c.pid(), sizeof main, &main), 0);
  EXPECT_TRUE(CPU_EQUAL(&main, &run));
  const std::vector<pid_t> threads = threadsOf(c.pid());
  EXPECT_EQ(threads.size(), static_cast<std::size_t>(processors - 1));
  for (const pid_t t : threads) {
    cpu_set_t mask;
    ASSERT_EQ(::sched_getaffinity(t, sizeof mask, &mask), 0);
    EXPECT_TRUE(CPU_EQUAL(&mask, &run)) << "thread " << t << " may run on " << CPU_COUNT(&mask)
                                        << " of the run's " << processors << " processors";
  }
}

TEST(DrawingThreads, ARunWhoseThreadsCannotBeCreatedGoesOnAlone) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  EXPECT_EQ(tasksOfALongRun({.processes = 0}), 1);
  for (const Grid& g : {kGrids[0], kGrids[6], kGrids[9]}) {
    SCOPED_TRACE(std::string("quarnel ") + g.width + " " + g.height + " " + g.freq);
    const Outcome limited = runGrid(g, {.processes = 0});
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, "");
    EXPECT_TRUE(limited.out == runGrid(g, {.processors = 1}).out) << "the grids differ";
  }
}

// Under address-space limits from just above what a run alone needs (a
// little over 4 MiB): where the ring or the threads' stacks cannot be had,
// the run draws alone.
// Not built with a sanitizer: its shadow memory defeats an address-space limit.
#ifndef QUARNEL_SANITIZED
TEST(DrawingThreads, ARunWithoutMemoryForThemGoesOnAlone) {
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  const Grid& g = kGrids[0];
  const std::string alone = runGrid(g, {.processors = 1}).out;
  for (const rlim_t mib : {5, 6, 8, 12, 24}) {
    const Outcome o = runGrid(g, {.addressSpace = mib << 20});
    EXPECT_EQ(o.status, 0) << mib << " MiB";
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out == alone) << mib << " MiB: the grids differ";
  }
}
#endif

// Small grids, and grids that need no draws, start no thread at all.
TEST(DrawingThreads, NoneWhereTheyWouldNotPay) {
  if (!SyscallTrace::available()) GTEST_SKIP() << "strace cannot trace here";
  if (processorsHere() < 2) GTEST_SKIP() << "one processor: no drawing threads here";
  struct Case {
    std::vector<std::string> args;
    int threadStarts;
  };
  const Case cases[] = {
      {{"80", "24", "3"}, 0},     {{"80", "100000", "1"}, 0}, {{"0", "10000000", "3"}, 0},
      {{"1", "5000000", "3"}, 0}, {{"80", "100000", "3"}, 1},  // the yardstick: threads where they
                                                               // pay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    SyscallTrace trace;
    const Outcome o = run(trace.wrap({.args = c.args, .processors = 2}));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(trace.stdoutCalls().threadStarts, c.threadStarts);
  }
}

}  // namespace
}  // namespace quarnel::test
