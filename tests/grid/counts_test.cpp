// Widths and heights as the run needs them, from their literals: a line's
// memory or the request that reports it, and a count taken off in pieces.
#include "grid/counts.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "args/read.hpp"
#include "base/failure.hpp"

namespace quarnel {
namespace {

TEST(ReadCount, RefusesANegativeCountWhateverItsSize) {
  for (const char* text : {"-1", "-1e30000000000", "-(0x10)"}) {
    SCOPED_TRACE(text);
    try {
      readCount(text, "width");
      ADD_FAILURE() << "accepted";
    } catch (const ErrorCall& e) {
      EXPECT_EQ(e.message, "width must not be negative");
    }
  }
  EXPECT_EQ(readCount("-0", "height").mantissa, 0);
}

// The request is the width while it fits in a word, SIZE_MAX beyond, and the
// size of the number itself beyond what the run builds at all.
TEST(LineWidth, IsKnownFromTheLiteral) {
  struct Row {
    std::string text;
    std::size_t columns;  // when held
    std::size_t refused;
  };
  const Row rows[] = {
      {"0", 0, 0},
      {"0e99999999999999999999", 0, 0},
      {"1", 1, 0},
      {"8e2", 800, 0},
      {"9223372036854775807", PTRDIFF_MAX, 0},
      {"9223372036854775808", 0, 9223372036854775808u},
      {"18446744073709551615", 0, SIZE_MAX},
      {"18446744073709551616", 0, SIZE_MAX},
      {"1e19", 0, 10000000000000000000u},
      {"1e21", 0, SIZE_MAX},
      {"1e22", 0, SIZE_MAX},
      {"1e2000000000", 0, SIZE_MAX},
      {"1e30000000000", 0, 12457230384},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const LineWidth w = lineWidth(readCount(r.text, "width"));
    EXPECT_EQ(w.refused, r.refused);
    if (r.refused == 0) {
      EXPECT_EQ(w.columns, r.columns);
    }
  }
}

TEST(LineCount, TakesExactlyTheCount) {
  LineCount seven(readCount("7", "height"));
  EXPECT_FALSE(seven.isZero());
  EXPECT_EQ(seven.take(5), 5u);
  EXPECT_EQ(seven.take(5), 2u);
  EXPECT_EQ(seven.take(5), 0u);

  EXPECT_TRUE(LineCount(readCount("0e99999999999999999999", "height")).isZero());

  // 2^64 + 1 lines: a word's worth, then two.
  LineCount past(readCount("18446744073709551617", "height"));
  EXPECT_EQ(past.take(ULONG_MAX), ULONG_MAX);
  EXPECT_EQ(past.take(ULONG_MAX), 2u);
  EXPECT_EQ(past.take(ULONG_MAX), 0u);
}

// The budget of a run is its whole count while that is below 2^64 − 1, and
// unbounded from there on, however the count is written.
TEST(LineCount, BudgetIsTheWholeCountOrUnbounded) {
  struct Row {
    const char* height;
    bool unbounded;
    std::uint64_t count;
  };
  for (const Row& r :
       {Row{"7", false, 7}, Row{"0x10", false, 16}, Row{"3e6", false, 3000000},
        Row{"18446744073709551614", false, UINT64_MAX - 1}, Row{"18446744073709551615", true, 0},
        Row{"18446744073709551617", true, 0}, Row{"1e43", true, 0}, Row{"1e2000000000", true, 0}}) {
    SCOPED_TRACE(r.height);
    const LineBudget b = LineCount(readCount(r.height, "height")).budget();
    EXPECT_EQ(b.unbounded, r.unbounded);
    if (!r.unbounded) {
      EXPECT_EQ(b.count, r.count);
    }
  }
}

// 10^2000000000 is never built: taking lines off it is immediate. 10^43,
// about 2^143, is kept as its literal until 2^65 lines have been taken off
// it and goes on from its exact rest after that.
TEST(LineCount, CountsAHugeHeightWithoutBuildingIt) {
  for (const char* text : {"1e2000000000", "1e43"}) {
    SCOPED_TRACE(text);
    LineCount huge(readCount(text, "height"));
    EXPECT_FALSE(huge.isZero());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(huge.take(ULONG_MAX), ULONG_MAX);
  }
}

}  // namespace
}  // namespace quarnel
