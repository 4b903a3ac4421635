// What the interface promises besides the lines: failures with the program's
// messages and no ending of the process, the output calls, and stops.
#include <gtest/gtest.h>

#include <quarnel/quarnel.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace quarnel {
namespace {

const State kState = State::fromSeed(13582500000000);

template <class F>
void expectError(F f, Error::Kind kind, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no Error, expected " << message;
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), kind);
    EXPECT_EQ(std::string(e.what()), message);
  }
}

TEST(LibraryFailures, CarryTheMessagesOfTheProgramsReports) {
  const std::string noParse = "Prelude.read: no parse";
  expectError([] { Grid(80, "3.5", kState); }, Error::Kind::NoParse, noParse);
  expectError([] { Grid("x", "3", kState); }, Error::Kind::NoParse, noParse);
  expectError([] { State::fromSeed("--1"); }, Error::Kind::NoParse, noParse);
  expectError([] { Grid("-1", "3", kState); }, Error::Kind::Negative, "width must not be negative");
  // Values too large to build, refused by their size before any is built.
  expectError([] { Grid(2, "1e50000000000", kState); }, Error::Kind::OutOfMemory,
              "out of memory (requested 20762050634 bytes)");
  expectError([] { Grid("1e50000000000", "3", kState); }, Error::Kind::OutOfMemory,
              "out of memory (requested 20762050634 bytes)");
  expectError([] { State::fromSeed("1e50000000000"); }, Error::Kind::OutOfMemory,
              "out of memory (requested 20762050634 bytes)");
  // A line that no allocation can hold, after freq's syntax as in the program.
  expectError([] { Grid("1e30", "3", kState); }, Error::Kind::OutOfMemory,
              "out of memory (requested 18446744073709551615 bytes)");
  expectError([] { Grid(SIZE_MAX, "3", kState); }, Error::Kind::OutOfMemory,
              "out of memory (requested 18446744073709551615 bytes)");
  expectError([] { Grid("1e30", "x", kState); }, Error::Kind::NoParse, noParse);
  EXPECT_THROW(State::fromComponents(0, 1), std::out_of_range);
  EXPECT_THROW(State::fromComponents(1, 2147483399), std::out_of_range);
}

TEST(LibraryFailures, AFreqNoLineNeedsIsNeverLookedAt) {
  EXPECT_EQ(Grid(1, "not a number", kState).take(2), "|\n|\n");
  EXPECT_EQ(Grid(0, "1e50000000000", kState).take(2), "\n\n");
}

TEST(LibraryOutput, BufferSinkAndStringGiveTheSameBytes) {
  for (const std::size_t width : {0, 3, 80, 9000}) {
    SCOPED_TRACE(width);
    const std::string whole = Grid(width, "3", kState).take(50);
    Grid grid(width, "3", kState);
    std::vector<char> buffer(7 * grid.lineSize() + grid.lineSize() - 1);
    EXPECT_EQ(grid.fill(buffer), 7u);  // whole lines only
    std::string got(buffer.data(), 7 * grid.lineSize());
    std::vector<std::size_t> ranges;
    grid.send(43, [&](const char* data, std::size_t size) {
      ranges.push_back(size);
      got.append(data, size);
    });
    EXPECT_EQ(got, whole);
    for (const std::size_t size : ranges) EXPECT_LE(size, 8192u);
  }
}

TEST(LibraryStop, ARequestedStopEndsTheCallWithStopped) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(Grid(80, "3", kState, {.stop = stop.get_token()}).take(1000), Stopped);
  EXPECT_STREQ(Stopped().what(), "interrupted");
}

// A stop requested before the grid is built: the constructor alone throws,
// whatever its width and freq, whether they are converted or not.
TEST(LibraryStop, AStopBeforeTheGridEndsItsConstructor) {
  std::stop_source stop;
  stop.request_stop();
  const GridOptions options{.stop = stop.get_token()};
  EXPECT_THROW(Grid(80, "3", kState, options), Stopped);
  EXPECT_THROW(Grid(1, "3", kState, options), Stopped);
  EXPECT_THROW(Grid("80", "1180591620717411303424", kState, options), Stopped);
  EXPECT_THROW(Grid(80, std::int64_t{3}, kState, options), Stopped);
}

// The minor page faults of the process so far: memory touched for the
// first time.
long pageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A stop already requested ends take before its string is made: 1.6 GB of
// it would be 400000 pages touched.
TEST(LibraryStop, TakeLooksAtTheStopBeforeItsString) {
  std::stop_source stop;
  Grid grid(80, "3", kState, {.stop = stop.get_token()});
  stop.request_stop();
  const long before = pageFaults();
  EXPECT_THROW(grid.take(20000000), Stopped);
  EXPECT_LT(pageFaults() - before, 1000);
}

// Work that single calls of GMP keep busy for a second or more: the
// conversion of freq 10^30000000 and its plan (about 1.2 s), and each draw
// of freq 10^10000000 (about 1 s). A stop from another thread 50 ms in ends
// the call within 100 ms of its request, as both are timed here.
TEST(LibraryStop, AStopEndsLongArithmeticAtOnce) {
  using Clock = std::chrono::steady_clock;
  const auto latencyOfAStopDuring = [](std::stop_source& stop, const auto& call) {
    std::atomic<Clock::rep> requested = 0;
    std::jthread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      requested = Clock::now().time_since_epoch().count();
      stop.request_stop();
    });
    EXPECT_THROW(call(), Stopped);
    const Clock::time_point ended = Clock::now();
    stopper.join();
    return ended - Clock::time_point(Clock::duration(requested.load()));
  };
  {
    std::stop_source stop;
    EXPECT_LT(latencyOfAStopDuring(
                  stop, [&] { Grid(3, "1e30000000", kState, {.stop = stop.get_token()}); }),
              std::chrono::milliseconds(100));
  }
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    std::stop_source stop;
    Grid grid(3, "1e10000000", kState, {.stop = stop.get_token()});
    std::vector<char> buffer(8);
    const std::function<void()> calls[] = {[&] { grid.take(1); }, [&] { grid.fill(buffer); },
                                           [&] { grid.send(1, [](const char*, std::size_t) {}); }};
    EXPECT_LT(latencyOfAStopDuring(stop, calls[way]), std::chrono::milliseconds(100));
  }
}

// Lines that need no draw are looked at between hand-overs: a stop comes
// through after the first, at most a buffer's worth.
TEST(LibraryStop, AStopEndsLinesOfNoDrawsAfterOneHandOver) {
  for (const std::size_t width : {1, 80}) {
    SCOPED_TRACE(width);
    std::stop_source stop;
    Grid grid(width, "1", kState, {.stop = stop.get_token()});
    stop.request_stop();
    std::size_t handed = 0;
    EXPECT_THROW(grid.send(1000000, [&](const char*, std::size_t size) { handed += size; }),
                 Stopped);
    EXPECT_GT(handed, 0u);
    EXPECT_LE(handed, 8192u);
  }
}

// Lines made straight into the caller's memory are looked at as often as
// between hand-overs: a stop already requested comes through after at most
// a buffer's worth of them, whether they need draws (which see it at their
// first refill) or not.
TEST(LibraryStop, AStopEndsLinesIntoMemoryAfterABuffersWorth) {
  for (const char* freq : {"1", "3"}) {
    SCOPED_TRACE(freq);
    std::stop_source stop;
    Grid grid(80, freq, kState, {.stop = stop.get_token()});
    stop.request_stop();
    std::vector<char> buffer(std::size_t{1} << 22, '?');
    EXPECT_THROW(grid.fill(buffer), Stopped);
    const auto written =
        static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '?') - buffer.begin());
    EXPECT_LE(written, 8192u);
  }
}

// A line of a hundred million columns, stopped from another thread a moment
// after it began: the call ends within a generous bound, far before the line.
TEST(LibraryStop, AStopFromAnotherThreadEndsAVeryLongLineSoon) {
  for (const char* freq : {"3", "1180591620717411303424"}) {
    for (const int threads : {0, 2}) {
      SCOPED_TRACE(std::string(freq) + ", threads " + std::to_string(threads));
      std::stop_source stop;
      Grid grid(100000000, freq, kState, {.threads = threads, .stop = stop.get_token()});
      std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
      });
      const auto start = std::chrono::steady_clock::now();
      EXPECT_THROW(grid.send(1, [](const char*, std::size_t) {}), Stopped);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    }
  }
}

// Each bound of each component, on both of its sides.
TEST(LibraryState, ComponentsAreCheckedAtBothSidesOfEachBound) {
  for (const auto& [first, second, valid] : {std::tuple{1, 1, true},
                                             {0, 1, false},
                                             {2147483562, 1, true},
                                             {2147483563, 1, false},
                                             {1, 0, false},
                                             {1, 2147483398, true},
                                             {1, 2147483399, false}}) {
    SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
    if (valid) {
      const State s = State::fromComponents(first, second);
      EXPECT_EQ(s.first(), first);
      EXPECT_EQ(s.second(), second);
    } else {
      EXPECT_THROW(State::fromComponents(first, second), std::out_of_range);
    }
  }
}

TEST(LibraryState, TheClocksGiveASeedThatMakesTheirState) {
  const std::string seed = clockSeed();
  EXPECT_NO_THROW(State::fromSeed(seed));
  EXPECT_NO_THROW(State::fromClocks());
}

TEST(LibraryGrid, GridsOnSeveralThreadsAtOnceAreEachTheirOwn) {
  const std::string expected = Grid(80, "1180591620717411303424", kState).take(200);
  std::vector<std::string> got(4);
  {
    std::vector<std::jthread> workers;
    for (std::string& out : got)
      workers.emplace_back([&out] { out = Grid(80, "1180591620717411303424", kState).take(200); });
  }
  for (const std::string& out : got) EXPECT_EQ(out, expected);
}

// The threads a grid starts, counted in the process's list of them.
std::size_t threadsOfTheProcess() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// A grid takes drawing threads as the program does for as many processors:
// past four one-step draws only take processors from the calling thread,
// and past eight two-step ones; asking for more starts no more.
TEST(LibraryThreads, NoMoreThanTheProgramsCapPerKindOfDraw) {
  const std::size_t alone = threadsOfTheProcess();
  for (const auto& [freq, asked, started] : {std::tuple{"3", 8, 4},
                                             {"3", 9, 4},
                                             {"3", 1000, 4},
                                             {"3", 2, 2},
                                             {"2147483561", 8, 8},
                                             {"2147483561", 9, 8},
                                             {"2147483561", 1000, 8}}) {
    SCOPED_TRACE(std::string(freq) + ", " + std::to_string(asked) + " asked");
    {
      Grid grid(80, freq, kState, {.threads = asked});
      ASSERT_EQ(threadsOfTheProcess() - alone, static_cast<std::size_t>(started));
      EXPECT_EQ(grid.take(60000), Grid(80, freq, kState).take(60000));
    }
    // A joined thread may stay in the list for a moment while the kernel
    // lets it go: the next count waits for the last grid's to leave it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (threadsOfTheProcess() != alone && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
}  // namespace quarnel
