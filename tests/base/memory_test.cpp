// A refusal of memory ends the run at once: the out-of-memory report naming
// the refused request, status 1, and nothing on standard output.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/launch.hpp"

namespace quarnel::test {
namespace {

constexpr rlim_t kAddressSpace = rlim_t{256} << 20;

TEST(OutOfMemory, ReportsTheRefusedRequestWithStatusOne) {
#ifdef QUARNEL_SANITIZED
  GTEST_SKIP() << "AddressSanitizer's shadow memory defeats an address-space limit";
#endif
  struct Case {
    std::vector<std::string> args;
    double bytes;  // what the value being built needs at the least
  };
  const double log2of10 = std::log2(10.0);
  const Case cases[] = {
      {{"1000000000", "1", "3"}, 1e9},  // a line is built whole before it is written
      // More than GMP can represent: refused before GMP is asked.
      {{"1", "1e1000000000000", "3"}, 1e12 * log2of10 / 8},
      // GMP could hold it, the limit cannot.
      {{"1", "1e5000000000", "3"}, 5e9 * log2of10 / 8},
  };
  const std::regex report(R"(quarnel: out of memory \(requested ([0-9]+) bytes\)\n)");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome o = run({.args = c.args, .addressSpace = kAddressSpace});
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(o.err, m, report)) << o.err;
    const double requested = std::stod(m[1]);
    EXPECT_GE(requested, c.bytes);
    EXPECT_LE(requested, 2 * c.bytes);
  }
}

}  // namespace
}  // namespace quarnel::test
