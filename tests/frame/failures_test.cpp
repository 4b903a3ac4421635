// Endings with a report that the tables of the end-to-end tests leave out:
// a report nobody can read, and the order in which output and report arrive.
// (Normal ends, conversion and clock failures: e2e/arguments_test.cpp;
// refused output: e2e/output_failure_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/child_watch.hpp"
#include "support/launch.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

using Args = std::vector<std::string>;

TEST(ConversionFailure, WithStandardErrorClosedStillEndsWithStatusOne) {
  const Outcome o = run({.args = {"4", "x", "3"}, .closeStderr = true});
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.signal, 0);
}

// Pinned clocks, and the first `count` writes on descriptor 1 refused with
// `errnum`.
std::vector<std::string> refusingWrites(int count, int errnum) {
  std::vector<std::string> env = pinnedClocks(kSeconds, kCpuMicros);
  for (std::string& e : env)
    if (e.starts_with("LD_PRELOAD=")) e += std::string(":") + QUARNEL_FAIL_WRITE;
  env.push_back("FAIL_WRITE_COUNT=" + std::to_string(count));
  env.push_back("FAIL_WRITE_ERRNO=" + std::to_string(errnum));
  return env;
}

// With one pipe as both descriptors, the order in which bytes arrive is the
// order the program wrote them. A device that refuses some writes and then
// takes data again shows that what standard output still holds goes out
// before the report: the failed write's bytes stay pending, and each of the
// two flushes before the report tries them once more.
TEST(OutputFailure, PendingOutputArrivesBeforeTheReport) {
  struct Case {
    Args args;
    int failingWrites;
    std::size_t linesBefore;  // lines that reach the pipe ahead of the report
    std::string location;
  };
  const Case cases[] = {
      {{"99", "100", "3"}, 1, 81, "commitAndReleaseBuffer"},
      {{"99", "100", "3"}, 2, 81, "commitAndReleaseBuffer"},
      {{"99", "100", "3"}, 3, 0, "commitAndReleaseBuffer"},
      {{"127", "100", "3"}, 1, 64, "hPutChar"},
      {{"99", "50", "3"}, 1, 50, "hFlush"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " failing " + std::to_string(c.failingWrites));
    const Outcome o = run(
        {.args = c.args, .env = refusingWrites(c.failingWrites, ENOSPC), .stderrToStdout = true});
    const std::string lines = pinnedGrid(c.args[0], c.args[1], c.args[2])
                                  .substr(0, c.linesBefore * (std::stoul(c.args[0]) + 1));
    EXPECT_TRUE(
        sameBytes(o.out, lines + refusedOutputReport(c.location, "resource exhausted", ENOSPC)));
    EXPECT_EQ(o.status, 1);
  }
}

}  // namespace
}  // namespace quarnel::test
