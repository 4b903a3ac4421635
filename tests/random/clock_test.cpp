/*
 * Sets the clock readings through environment variables and checks the path from them to a random
 * draw: readings become picoseconds, picoseconds and seconds become a seed, and the seed becomes
 * the generator state that a cell keeps. The environment belongs to the whole process, so each
 * test that sets it holds a guard object that clears it again at the end of the scope. The later
 * tests turn to the cell: it seeds itself on first use, stays empty when a clock fails, and hands
 * its state on from one draw to the next.
 */
#include "random/clock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/io_error.hpp"
#include "random/reference_draws.hpp"
#include "random/the_std_gen.hpp"
#include "random/the_std_gen_probe.hpp"
#include "support/descriptors.hpp"
#include "support/generator_states.hpp"

// The clock functions of this executable are the pinned stand-ins, steered
// through their environment variables.
namespace quarnel::random {
namespace {

class PinnedClocks {
 public:
  PinnedClocks(long seconds, long micros, long userMicros, long systemMicros) {
    ::setenv("PIN_CLOCK_SECONDS", std::to_string(seconds).c_str(), 1);
    ::setenv("PIN_CLOCK_MICROS", std::to_string(micros).c_str(), 1);
    ::setenv("PIN_CLOCK_USER_MICROS", std::to_string(userMicros).c_str(), 1);
    ::setenv("PIN_CLOCK_SYSTEM_MICROS", std::to_string(systemMicros).c_str(), 1);
  }
  // 3 ms of processor time at 1100000000 s: the seed 13582500000000.
  PinnedClocks() : PinnedClocks(1100000000, 500000, 2000, 1000) {}
  // Clears the failure and log variables too, whoever set them, so a test that ends early leaves
  // nothing behind for the next one.
  ~PinnedClocks() {
    for (const char* name : {"PIN_CLOCK_SECONDS", "PIN_CLOCK_MICROS", "PIN_CLOCK_USER_MICROS",
                             "PIN_CLOCK_SYSTEM_MICROS", "PIN_CLOCK_FAIL_ERRNO", "PIN_CLOCK_LOG"})
      ::unsetenv(name);
  }
  // A copy's destructor would unset the variables while the first object still relies on them.
  PinnedClocks(const PinnedClocks&) = delete;
  PinnedClocks& operator=(const PinnedClocks&) = delete;

  void failWith(int errnum) { ::setenv("PIN_CLOCK_FAIL_ERRNO", std::to_string(errnum).c_str(), 1); }
  void succeed() { ::unsetenv("PIN_CLOCK_FAIL_ERRNO"); }
};

// Collects the names of the clock calls made while it lives, in order.
class ClockLog {
 public:
  ClockLog() { ::setenv("PIN_CLOCK_LOG", std::to_string(pipe_.theirs.get()).c_str(), 1); }
  ~ClockLog() { ::unsetenv("PIN_CLOCK_LOG"); }

  // Ends the logging, so it can be called once, after the last clock call of interest. The
  // variable goes first, so that no later clock call is pointed at a closed descriptor.
  std::string calls() {
    ::unsetenv("PIN_CLOCK_LOG");
    // A pipe's reader meets end of file only when no writing end is open.
    pipe_.theirs.reset();
    return quarnel::test::drain(pipe_.ours.get());
  }

 private:
  quarnel::test::Channel pipe_ = quarnel::test::makePipe();
};

// User and system time both count, each with its own seconds and
// microseconds; the clock's microseconds become picoseconds of the TOD.
TEST(Clocks, ReadingsInPicoseconds) {
  struct Case {
    long seconds, micros, userMicros, systemMicros;
    const char* cpuPicoseconds;
    const char* clockPicoseconds;
  };
  // In the fourth row 2500001 + 1999999 µs make 4500000 µs, or 4500000000000 ps: the two fractions
  // of a second add up to more than a whole one, so a lost carry would show.
  const Case cases[] = {
      {0, 0, 0, 0, "0", "0"},
      {1100000000, 1, 3000, 0, "3000000000", "1000000"},
      {1100000000, 999999, 0, 3000, "3000000000", "999999000000"},
      {1700000000, 250000, 2500001, 1999999, "4500000000000", "250000000000"},
      {4102444800, 0, 86400000000, 7, "86400000007000000", "0"},  // past 32-bit seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuPicoseconds);
    PinnedClocks pin(c.seconds, c.micros, c.userMicros, c.systemMicros);
    EXPECT_EQ(getCPUTime().get_str(), c.cpuPicoseconds);
    const TOD now = getClockTime();
    EXPECT_EQ(now.seconds, c.seconds);
    EXPECT_EQ(now.picoseconds.get_str(), c.clockPicoseconds);
  }
}

TEST(Clocks, SeedIgnoresThePicosecondsOfTheClock) {
  // The 2000 + 1000 µs of the default PinnedClocks in picoseconds, which ties this seed to the
  // state the cell tests expect.
  const mpz_class cpu("3000000000");
  for (const char* picos : {"0", "999999000000"}) {
    const mpz_class seed = seedFrom(cpu, TOD{1100000000, mpz_class(picos)});
    EXPECT_EQ(seed.get_str(), "13582500000000");
    EXPECT_EQ(createStdGen(seed), test::kPinnedState);
  }
}

TEST(Clocks, FailedClockReadingRaisesGetClockTime) {
  struct Case {
    int errnum;
    io::IOErrorKind kind;
    std::string text;
  };
  const Case cases[] = {
      {EFAULT, io::IOErrorKind::OtherError,
       std::string("getClockTime: failed (") + std::strerror(EFAULT) + ")"},
      {EINVAL, io::IOErrorKind::InvalidArgument,
       std::string("getClockTime: invalid argument (") + std::strerror(EINVAL) + ")"},
      {EPERM, io::IOErrorKind::PermissionDenied,
       std::string("getClockTime: permission denied (") + std::strerror(EPERM) + ")"},
  };
  for (const Case& c : cases) {
    PinnedClocks pin;
    pin.failWith(c.errnum);
    // Another exception type is not caught here and fails the test by escaping; a normal return
    // reaches ADD_FAILURE.
    try {
      getClockTime();
      ADD_FAILURE() << "no failure for errno " << c.errnum;
    } catch (const io::IOException& e) {
      EXPECT_EQ(e.error.location, "getClockTime");
      EXPECT_EQ(e.error.kind, c.kind);
      EXPECT_EQ(e.error.handle, std::nullopt);
      EXPECT_EQ(e.error.fileName, std::nullopt);
      EXPECT_EQ(io::text(e.error), c.text);
    }
  }
}

TEST(TheStdGenCell, FirstUseReadsProcessorTimeThenClockOnce) {
  PinnedClocks pin;
  ClockLog log;
  TheStdGen cell;
  EXPECT_FALSE(TheStdGenProbe::exists(cell));
  EXPECT_EQ(cell.get(), test::kPinnedState);
  EXPECT_TRUE(TheStdGenProbe::exists(cell));
  // A state unlike the seeded one: getting it back shows that the second get reads the cell and
  // does not seed again.
  TheStdGenProbe::set(cell, {1, 1});
  EXPECT_EQ(cell.get(), (StdGen{1, 1}));
  // About the process itself, not its children or its thread.
  EXPECT_EQ(log.calls(), "getrusage who=0\ngettimeofday\n");
}

// The exception must leave no half-made state, so that the next get tries the clocks afresh.
TEST(TheStdGenCell, FailedSeedingLeavesTheCellAbsent) {
  PinnedClocks pin;
  TheStdGen cell;
  pin.failWith(EFAULT);
  EXPECT_THROW(cell.get(), io::IOException);
  EXPECT_FALSE(TheStdGenProbe::exists(cell));
  pin.succeed();
  EXPECT_EQ(cell.get(), test::kPinnedState);
}

TEST(GetStdRandom, AppliesTheFunctionAndStoresTheNewState) {
  // This cell is shared by the process; setting it first makes the draws independent of the clocks
  // and of earlier tests.
  TheStdGenProbe::set(theStdGen(), {1, 1});
  const auto draw = [](StdGen g) { return randomIvalInteger(0, 9, g); };
  // The step from {1, 1} gives 40014 − 40692 = −678, which folds to 2147482884; added to kBase,
  // 2147483561, that is 4294966445, whose remainder by 10 is 5.
  EXPECT_EQ(getStdRandom(draw), 5);
  EXPECT_EQ(theStdGen().get(), (StdGen{40014, 40692}));
  // The next draw continues the chain from the stored state.
  const auto [want, after] = randomIvalInteger(0, 9, StdGen{40014, 40692});
  EXPECT_EQ(getStdRandom(draw), want);
  EXPECT_EQ(theStdGen().get(), after);
}

}  // namespace
}  // namespace quarnel::random
