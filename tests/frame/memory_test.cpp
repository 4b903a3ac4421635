// A refusal of memory ends the run at once: the out-of-memory report naming
// the refused request, status 1, and nothing on standard output.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/launch.hpp"

namespace quarnel::test {
namespace {

constexpr rlim_t kAddressSpace = rlim_t{256} << 20;

struct Case {
  std::vector<std::string> args;
  double bytes;  // what the value being built needs at the least
};

void expectRefused(const Case& c, std::optional<rlim_t> addressSpace) {
  SCOPED_TRACE(::testing::PrintToString(c.args));
  const Outcome o = run({.args = c.args, .addressSpace = addressSpace});
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  const std::regex report(R"(quarnel: out of memory \(requested ([0-9]+) bytes\)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(o.err, m, report)) << o.err;
  const double requested = std::stod(m[1]);
  EXPECT_GE(requested, c.bytes);
  EXPECT_LE(requested, 2 * c.bytes);
}

const double kLog2Of10 = std::log2(10.0);

// Not built with a sanitizer: AddressSanitizer's shadow memory defeats an address-space limit.
#ifndef QUARNEL_SANITIZED
TEST(OutOfMemory, ReportsTheRefusedRequestWithStatusOne) {
  const Case cases[] = {
      {{"1000000000", "1", "3"}, 1e9},  // a line is built whole before it is written
      // GMP could hold it, the limit cannot; a freq is built to be drawn from.
      {{"2", "1", "1e5000000000"}, 5e9 * kLog2Of10 / 8},
  };
  for (const Case& c : cases) expectRefused(c, kAddressSpace);
}
#endif

// Values that GMP cannot represent (past 2^37 bits or so it aborts the
// process with a message of its own) are refused by the program's own limit
// before GMP is asked, whatever memory the system would give.
TEST(OutOfMemory, ValuesBeyondWhatGmpCanHoldAreRefusedBeforeItIsAsked) {
  const Case cases[] = {
      {{"1", "1e50000000000", "3"}, 5e10 * kLog2Of10 / 8},  // under 2^36 bytes, over 2^36 bits
      {{"1", "1e1000000000000", "3"}, 1e12 * kLog2Of10 / 8},
      {{"1e50000000000", "1", "3"}, 5e10 * kLog2Of10 / 8},
      {{"2", "1", "-1e50000000000"}, 5e10 * kLog2Of10 / 8},
  };
  for (const Case& c : cases) expectRefused(c, std::nullopt);
}

}  // namespace
}  // namespace quarnel::test
