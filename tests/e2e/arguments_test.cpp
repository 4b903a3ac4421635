// When each argument is converted, and what the run does with each outcome:
// the clocks are read only at the first draw, and a conversion failure ends
// the run before anything is written. These tables are the one place for the
// normal ends, the conversion failures and the failed clock reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_line.hpp"
#include "support/launch.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

const std::string kNoParse = "quarnel: Prelude.read: no parse\n";
// What the stand-ins note on standard error: every run installs its SIGINT
// handler first, without SA_RESTART or any other flag; a run that draws reads
// the processor time of the process itself, then the clock.
const std::string kHandlerInstalled = "sigaction sig=2 flags=0\n";
const std::string kClocksRead = "getrusage who=0\ngettimeofday\n";

struct Case {
  std::vector<std::string> args;
  std::string out;
  std::string err;  // including the clock notes, after kHandlerInstalled
  int status;
};

// Pinned clocks that note each reading on standard error.
std::vector<std::string> notedClocks() {
  std::vector<std::string> env = pinnedClocks(kSeconds, kCpuMicros);
  env.push_back("PIN_CLOCK_LOG=2");
  return env;
}

// Each run once with the clocks pinned and noted, and once more as it is,
// with the real clocks, unless the extra environment is what the run needs.
void expectRuns(const std::vector<Case>& cases, const std::vector<std::string>& extraEnv = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    Launch l{.args = c.args, .argv0 = "quarnel", .env = notedClocks()};
    l.env.insert(l.env.end(), extraEnv.begin(), extraEnv.end());
    const Outcome o = run(l);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, kHandlerInstalled + c.err);
    EXPECT_EQ(o.status, c.status);
    if (!extraEnv.empty()) continue;
    SCOPED_TRACE("with the real clocks");
    const Outcome real = run({.args = c.args, .argv0 = "quarnel"});
    EXPECT_EQ(real.out, c.out);
    EXPECT_EQ(real.err, c.err.starts_with(kClocksRead) ? c.err.substr(kClocksRead.size()) : c.err);
    EXPECT_EQ(real.status, c.status);
  }
}

TEST(Arguments, FewerThanThreeGiveTheUsageLineAndConvertNothing) {
  expectRuns({
      {{}, kUsageLine, "", 0},
      {{"1"}, kUsageLine, "", 0},
      {{"x", "-1"}, kUsageLine, "", 0},
  });
}

TEST(Arguments, AnArgumentIsConvertedOnlyWhenItIsFirstNeeded) {
  expectRuns({
      // height 0: width and freq are never looked at, no clock is read.
      {{"abc", "0", "xyz"}, "", "", 0},
      {{"abc", "-0", "xyz"}, "", "", 0},
      {{"-1", "0", "3"}, "", "", 0},
      // width 0 or 1: no draw, so freq is never looked at.
      {{"0", "2", "xyz"}, "\n\n", "", 0},
      {{"1", "3", "xyz"}, "|\n|\n|\n", "", 0},
      // width 2 or more: the first draw reads the clocks, then converts freq.
      {{"2", "1", "xyz"}, "", kClocksRead + kNoParse, 1},
      {{"2", "5", "1e-1"}, "", kClocksRead + kNoParse, 1},
      // width and height fail before any draw.
      {{"x", "1", "3"}, "", kNoParse, 1},
      {{"3", "x", "3"}, "", kNoParse, 1},
      {{"x", "y", "z"}, "", kNoParse, 1},
      {{"3", "", "3"}, "", kNoParse, 1},
  });
}

TEST(Arguments, TheClocksAreReadOnceForAllTheDrawsOfARun) {
  expectRuns({
      {{"4", "3", "1"}, "><><\n><><\n><><\n", kClocksRead, 0},
      // Further arguments are never looked at.
      {{"4", "2", "1", "junk", "(("}, "><><\n><><\n", kClocksRead, 0},
      {{"1", "2", "x", "ignored"}, "|\n|\n", "", 0},
      // The whole integer syntax reaches all three arguments.
      {{" 0x4 ", "(2)", "-(-1e0)"}, "><><\n><><\n", kClocksRead, 0},
  });
}

TEST(Arguments, NegativeCountsAreRefusedBeforeAnyOutput) {
  expectRuns({
      {{"-1", "1", "3"}, "", "quarnel: width must not be negative\n", 1},
      {{"3", "-1", "3"}, "", "quarnel: height must not be negative\n", 1},
      {{"-1", "-1", "x"}, "", "quarnel: height must not be negative\n", 1},
      {{"x", "-1", "x"}, "", "quarnel: height must not be negative\n", 1},
      {{"-3", "1", "x"}, "", "quarnel: width must not be negative\n", 1},
      {{"2", "1", "-1e30"}, "||\n", kClocksRead, 0},  // freq may be negative
  });
}

// gettimeofday fails at the first draw: the report names the clock reading
// and, like every failed system call, is followed by an empty line.
TEST(Arguments, AFailedClockReadingAtTheFirstDrawIsReported) {
  struct Failure {
    const char* errnum;
    const char* text;
  };
  for (const Failure& f :
       {Failure{"14", "failed (Bad address)"}, Failure{"22", "invalid argument (Invalid argument)"},
        Failure{"1", "permission denied (Operation not permitted)"},
        Failure{"38", "unsupported operation (Function not implemented)"}}) {
    SCOPED_TRACE(f.errnum);
    const std::string report = kClocksRead + "quarnel: getClockTime: " + f.text + "\n\n";
    expectRuns(
        {
            {{"2", "3", "3"}, "", report, 1},
            // The clocks are read before freq is converted.
            {{"2", "3", "xyz"}, "", report, 1},
            // No draw, no clock.
            {{"1", "2", "3"}, "|\n|\n", "", 0},
        },
        {std::string("PIN_CLOCK_FAIL_ERRNO=") + f.errnum});
  }
}

}  // namespace
}  // namespace quarnel::test
