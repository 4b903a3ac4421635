// Lines that never vary (no draws, or freq 1) are written many at a time;
// the system must see the very same calls as for one putStrLn per line,
// failures included.
#include <errno.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "grid/first_draw.hpp"
#include "grid/grid_lines.hpp"
#include "io/fake_system.hpp"
#include "io/io_error.hpp"
#include "io/out_stream.hpp"
#include "io/out_stream_probe.hpp"

namespace quarnel::io::test {
namespace {

// The grid of lines of `width` columns that never vary, and its line.
GridLines constantLines(std::size_t width) {
  const LineWidth w = lineWidth(width);
  if (!takesDraws(w)) return GridLines::undrawn(w, random::StdGen{1, 1});
  return GridLines(width, startDrawing(w, "1"), random::StdGen{1, 1}, LineBudget{true, 0}, 0);
}
std::string constantLine(std::size_t width) {
  std::string line(width % 2, '|');
  for (std::size_t i = 0; i < width / 2; ++i) line += "><";
  return line;
}

struct Result {
  std::vector<std::string> offers;
  std::string received;
  std::string events;
  std::string pending;
  std::optional<std::string> failure;
};

// Writes a first line of `lead` bytes, then `count` lines of `width` bytes,
// one at a time or in bulk, with the write of index `failAt` refused.
Result write(bool terminal, std::size_t lead, std::size_t width, std::uint64_t count, bool bulk,
             std::optional<std::size_t> failAt = std::nullopt) {
  FakeSystem system(terminal);
  if (failAt) {
    for (std::size_t i = 0; i < *failAt; ++i) system.replies.push_back(take(1 << 20));
    system.replies.push_back(fail(ENOSPC));
  }
  OutStream out(system, "<stdout>");
  Result r;
  try {
    out.putStrLn(pattern(lead));
    const std::string line = constantLine(width);
    if (bulk) {
      constantLines(width).write(out, count);
    } else {
      for (std::uint64_t i = 0; i < count; ++i) out.putStrLn(line);
    }
  } catch (const IOException& e) {
    r.failure = e.error.location;
  }
  r.offers = system.offers;
  r.received = system.received;
  r.events = system.events;
  r.pending = std::string(pendingBytes(out));
  return r;
}

void expectSame(const Result& bulk, const Result& single) {
  EXPECT_EQ(bulk.offers, single.offers);
  EXPECT_EQ(bulk.received, single.received);
  EXPECT_EQ(bulk.events, single.events);
  EXPECT_EQ(bulk.pending, single.pending);
  EXPECT_EQ(bulk.failure, single.failure);
}

TEST(BulkLines, SameWritesAsOneLineAtATime) {
  for (const bool terminal : {false, true}) {
    for (const std::size_t width :
         {0u, 1u, 2u, 80u, 99u, 127u, 4095u, 8190u, 8191u, 8192u, 9000u}) {
      for (const std::size_t lead : {0u, 5u, 8000u}) {
        for (const std::uint64_t count : {0u, 1u, 3u, 200u, 20000u}) {
          if (count * (width + 1) > 2000000) continue;  // enough to show every pattern
          SCOPED_TRACE(std::to_string(terminal) + " " + std::to_string(width) + " " +
                       std::to_string(lead) + " " + std::to_string(count));
          expectSame(write(terminal, lead, width, count, true),
                     write(terminal, lead, width, count, false));
        }
      }
    }
  }
}

// A refused write leaves the same bytes pending and names the same
// operation: the hand-over that makes room, or the newline that filled the
// buffer.
TEST(BulkLines, ARefusedWriteEndsThemAtTheSamePoint) {
  for (const std::size_t width : {0u, 80u, 127u, 8191u}) {
    for (const std::size_t failAt : {0u, 1u, 4u}) {
      SCOPED_TRACE(std::to_string(width) + " " + std::to_string(failAt));
      const Result bulk = write(false, 7, width, 50000, true, failAt);
      ASSERT_TRUE(bulk.failure.has_value());
      expectSame(bulk, write(false, 7, width, 50000, false, failAt));
    }
  }
}

}  // namespace
}  // namespace quarnel::io::test
