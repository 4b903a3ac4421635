/*
 * Pins down which write calls an OutStream makes, and of what size, for block and line buffering
 * over an 8192-byte buffer. Streams run against a FakeSystem that records the offered writes,
 * which are compared with computed expectations or with a twin stream. Text enters through the put
 * calls or is written straight into the buffer by way of lineRoom and commitLines, and the last
 * tests require both routes to agree.
 */
#include "io/out_stream.hpp"
#include "io/out_stream_probe.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_system.hpp"
#include "io/lazy_out_stream.hpp"
#include "support/texts.hpp"

namespace quarnel::io {
namespace {

using test::FakeSystem;
using test::pattern;
using test::runs;
using Sizes = std::vector<std::size_t>;

constexpr BufferingMode kModes[] = {BufferingMode::BlockBuffering, BufferingMode::LineBuffering};

bool isLine(BufferingMode m) {
  return m == BufferingMode::LineBuffering;
}

// hPutStr appends only while p + n stays below 8192. Otherwise the pending bytes go out by
// themselves, the text follows in chunks of 8192, and the remainder stays pending. For p = 4000
// and n = 12191 that gives writes of 4000 and 8192 with 3999 left. Both modes must agree.
TEST(OutStreamPutStr, ChunksAroundTheBufferSize) {
  struct Case {
    std::size_t pending;  // before the text
    std::size_t length;   // of the text
    Sizes writes;
    std::size_t pendingAfter;
  };
  const Case cases[] = {
      {0, 0, {}, 0},
      {8191, 0, {}, 8191},
      {0, 8191, {}, 8191},
      {1, 8190, {}, 8191},   // p + n = 8191: one byte stays free
      {1, 8191, {1}, 8191},  // p + n = 8192: the pending byte makes room
      {100, 8090, {}, 8190},
      {100, 8091, {}, 8191},
      {100, 8092, {100}, 8092},
      {100, 8093, {100}, 8093},
      {8191, 1, {8191}, 1},
      {0, 8192, {8192}, 0},  // one full chunk and an empty final one
      {5, 8192, {5, 8192}, 0},
      {5, 8193, {5, 8192}, 1},
      {4000, 12191, {4000, 8192}, 3999},
      {4000, 16383, {4000, 8192}, 8191},
      {0, 16384, {8192, 8192}, 0},
      {3, 16385, {3, 8192, 8192}, 1},
  };
  for (const BufferingMode mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << (isLine(mode) ? "line" : "block") << " p=" << c.pending << " n=" << c.length);
      FakeSystem sys(isLine(mode));
      OutStream out(sys, "<stdout>");
      const std::string before = pattern(c.pending), text = pattern(c.length, 3);
      out.hPutStr(before);
      // Even the largest p, 8191, fits without a write, so the writes recorded below come from the
      // text alone.
      ASSERT_TRUE(sys.offers.empty());
      out.hPutStr(text);
      EXPECT_EQ(sys.sizes(), c.writes);
      EXPECT_EQ(pending(out), c.pendingAfter);
      EXPECT_EQ(sys.received + std::string(pendingBytes(out)), before + text);
    }
  }
}

// Unlike hPutStr, a character is appended first and the buffer handed over once full: at p = 8191
// one write of 8192 carries it, where hPutStr with one byte writes 8191 and keeps 1. A newline
// forces a write only when line buffered.
TEST(OutStreamPutChar, HandsOverAFullBufferOrATerminalsNewline) {
  struct Case {
    BufferingMode mode;
    std::size_t pending;
    char c;
    Sizes writes;
  };
  const Case cases[] = {
      {BufferingMode::BlockBuffering, 8190, '|', {}},
      {BufferingMode::BlockBuffering, 8191, '|', {8192}},
      {BufferingMode::BlockBuffering, 5, '\n', {}},
      {BufferingMode::BlockBuffering, 8191, '\n', {8192}},
      {BufferingMode::LineBuffering, 0, '\n', {1}},
      {BufferingMode::LineBuffering, 5, '\n', {6}},
      {BufferingMode::LineBuffering, 5, '|', {}},
      {BufferingMode::LineBuffering, 8191, '|', {8192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (isLine(c.mode) ? "line" : "block") << " p=" << c.pending << " c=" << int{c.c});
    FakeSystem sys(isLine(c.mode));
    OutStream out(sys, "<stdout>");
    const std::string before = pattern(c.pending);
    out.hPutStr(before);
    out.hPutChar(c.c);
    EXPECT_EQ(sys.sizes(), c.writes);
    EXPECT_EQ(sys.received + std::string(pendingBytes(out)), before + c.c);
  }
}

// The sizes follow from putting the text, then a newline character. With W = 99, 8100 bytes are
// pending after 81 lines and another 99 would pass 8192, so they go out. Twelve such writes cover
// 972 of the 1000 lines, and the other 28 leave 2800 for the flush. Line buffered, W = 10000
// writes 8192, then 1808 bytes plus the newline.
TEST(OutStreamLines, WriteCallsPerMode) {
  struct Case {
    BufferingMode mode;
    std::size_t width;
    int lines;
    Sizes whileWriting;
    Sizes atFlush;
  };
  const auto block = BufferingMode::BlockBuffering;
  const auto line = BufferingMode::LineBuffering;
  const Case cases[] = {
      {block, 99, 1000, runs({{8100, 12}}), {2800}},  // 81 lines a call
      {block, 127, 128, runs({{8192, 2}}), {}},       // 64 lines fill the buffer exactly
      {block, 127, 130, runs({{8192, 2}}), {256}},
      {block, 0, 16389, runs({{8192, 2}}), {5}},
      {block, 8190, 3, {8191, 8191}, {8191}},
      {block, 8191, 3, runs({{8192, 3}}), {}},
      {block, 8192, 2, {8192, 1, 8192}, {1}},
      {block, 8193, 2, {8192, 2, 8192}, {2}},
      {block, 16384, 1, {8192, 8192}, {1}},
      {line, 0, 3, runs({{1, 3}}), {}},
      {line, 99, 3, runs({{100, 3}}), {}},
      {line, 8191, 2, runs({{8192, 2}}), {}},
      {line, 8192, 2, {8192, 1, 8192, 1}, {}},
      {line, 8193, 1, {8192, 2}, {}},
      {line, 10000, 1, {8192, 1809}, {}},
      {line, 16384, 1, {8192, 8192, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (isLine(c.mode) ? "line" : "block") << " W=" << c.width
                                    << " lines=" << c.lines);
    FakeSystem sys(isLine(c.mode));
    OutStream out(sys, "<stdout>");
    std::string all;
    for (int i = 0; i < c.lines; ++i) {
      const std::string text = pattern(c.width, static_cast<std::size_t>(i));
      out.putStrLn(text);
      all += text + '\n';
    }
    EXPECT_EQ(sys.sizes(), c.whileWriting);
    // sizes() also holds the earlier writes, so the flush is checked against those plus its own;
    // an empty atFlush means it must add no call.
    Sizes total = c.whileWriting;
    total.insert(total.end(), c.atFlush.begin(), c.atFlush.end());
    out.hFlush();
    EXPECT_EQ(sys.sizes(), total);
    EXPECT_EQ(sys.received, all);
    EXPECT_EQ(pending(out), 0u);
  }
}

// On a terminal the line goes out without a flush; on a pipe it waits for hFlush. Offers are
// compared by content, so the line may not be split into several writes.
TEST(OutStreamPrint, UsageLineGoesOutInOneCall) {
  {
    FakeSystem terminal(true);
    OutStream out(terminal, "<stdout>");
    out.print(quarnel::test::kUsage);
    EXPECT_EQ(terminal.offers, std::vector<std::string>{quarnel::test::kUsageLine});
  }
  {
    FakeSystem pipe(false);
    OutStream out(pipe, "<stdout>");
    out.print(quarnel::test::kUsage);
    EXPECT_TRUE(pipe.offers.empty());
    out.hFlush();
    EXPECT_EQ(pipe.offers, std::vector<std::string>{quarnel::test::kUsageLine});
  }
}

TEST(OutStreamFlush, NothingPendingMakesNoCall) {
  FakeSystem sys;
  OutStream out(sys, "<stdout>");
  out.hFlush();
  out.hPutStr(pattern(10));
  out.hFlush();
  out.hFlush();
  // The braces make a list with the single entry 10, so neither the first flush nor the last made
  // a call.
  EXPECT_EQ(sys.sizes(), Sizes{10});
}

TEST(LazyOutStream, AsksWhetherTerminalOnceAtFirstUse) {
  for (const bool terminal : {false, true}) {
    FakeSystem sys(terminal);
    LazyOutStream lazy(sys, "<stdout>");
    EXPECT_EQ(sys.terminalQuestions, 0);
    lazy.get().hFlush();  // a flush with nothing written creates the stream too
    EXPECT_EQ(sys.terminalQuestions, 1);
    EXPECT_TRUE(sys.offers.empty());
    // Each line is longer than the buffer, so the stream writes repeatedly here and still must not
    // ask again.
    for (int i = 0; i < 3; ++i) lazy.get().putStrLn(pattern(9000));
    lazy.get().hFlush();
    EXPECT_EQ(sys.terminalQuestions, 1);
    EXPECT_EQ(mode(lazy.get()),
              terminal ? BufferingMode::LineBuffering : BufferingMode::BlockBuffering);
  }
}

// There is room when p + n + 1 is at most 8192, the 1 being the newline. At p = 8000, n = 191
// fills the buffer exactly and is accepted; at p = 100, n = 8092 would need 8193 and gets a count
// of 0.
TEST(OutStreamLineRoom, OffersALineExactlyWhenItFitsWithAByteToSpare) {
  struct Case {
    std::size_t pending;
    std::size_t length;
    bool slot;
  };
  const Case cases[] = {
      {0, 8191, true}, {0, 8192, false},  {1, 8190, true},    {1, 8191, false},
      {8191, 0, true}, {100, 8091, true}, {100, 8092, false}, {8000, 191, true},
  };
  for (const Case& c : cases) {
    FakeSystem sys;
    OutStream out(sys, "<stdout>");
    out.hPutStr(pattern(c.pending));
    const LineOutput::Room room = out.lineRoom(c.length);
    EXPECT_EQ(room.lines != 0, c.slot) << "p=" << c.pending << " n=" << c.length;
    if (room.lines != 0) {
      EXPECT_EQ(room.at, pendingBytes(out).data() + c.pending);
    }
  }
}

// Lines written into the room where it holds one, handed over otherwise,
// against the same lines all written by putStrLn.
TEST(OutStreamLineRoom, SameWritesAsPutStrLn) {
  // Widths 8192 and 10000 never have room, and 8191 has it only in an empty buffer, so the
  // handOverLine branch is exercised too.
  const std::size_t widths[] = {3, 99, 0, 8190, 8191, 50, 8192, 7000, 1200, 10000, 1, 8191, 4096};
  for (const BufferingMode mode : kModes) {
    FakeSystem viaRoom(isLine(mode)), viaPut(isLine(mode));
    OutStream a(viaRoom, "<stdout>"), b(viaPut, "<stdout>");
    std::size_t i = 0;
    for (int round = 0; round < 40; ++round) {
      for (const std::size_t w : widths) {
        const std::string text = pattern(w, i++);
        const LineOutput::Room room = a.lineRoom(w);
        if (room.lines != 0) {
          std::memcpy(room.at, text.data(), w);
          room.at[w] = '\n';
          a.commitLines(1, w);
        } else {
          a.handOverLine(text.data(), w);
        }
        b.putStrLn(text);
        // Compared after each line, so a divergence is reported at the line that caused it.
        ASSERT_EQ(viaRoom.sizes(), viaPut.sizes()) << "line " << i;
      }
    }
    a.hFlush();
    b.hFlush();
    EXPECT_EQ(viaRoom.offers, viaPut.offers);
    EXPECT_EQ(viaRoom.events, viaPut.events);
  }
}

// lineRoom's count is the lines that putStrLn appends, one after another,
// before it hands over an earlier one: up to the one whose newline fills the
// buffer (or, line buffered, the first), which goes with the hand-over.
// Written there in a run and committed, they leave the stream as the
// one-at-a-time twin.
TEST(OutStreamLineRoom, HoldsTheLinesThatGoInBeforeAHandOver) {
  const std::size_t widths[] = {1, 2, 79, 80, 4094, 4095, 8189, 8190};
  const std::size_t pendings[] = {0, 1, 80, 81, 162, 4095, 8108, 8109, 8110, 8190, 8191};
  for (const BufferingMode mode : kModes) {
    for (const std::size_t w : widths) {
      for (const std::size_t p : pendings) {
        SCOPED_TRACE(::testing::Message()
                     << (isLine(mode) ? "line" : "block") << " w=" << w << " p=" << p);
        FakeSystem runSys(isLine(mode)), oneSys(isLine(mode));
        OutStream run(runSys, "<stdout>"), one(oneSys, "<stdout>");
        run.hPutStr(pattern(p));
        one.hPutStr(pattern(p));
        const LineOutput::Room room = run.lineRoom(w);
        EXPECT_EQ(room.at, pendingBytes(run).data() + p);
        std::string expected = pattern(p);
        std::size_t taken = 0;
        bool lastHandedOver = false;
        // The loop's own increment runs only on continue. The line that ends the loop is counted
        // by hand, and only if it went out within the first write.
        for (;; ++taken) {
          const std::string line = pattern(w, taken) + "\n";
          one.putStrLn(pattern(w, taken));
          if (oneSys.offers.empty()) {
            expected += line;
            continue;
          }
          // The size must be 1: line buffered with w = 8190 and p = 81, the twin writes the 81 old
          // bytes and then the line, so the last offer ends with a line that did not fit beside
          // them.
          lastHandedOver = oneSys.offers.size() == 1 && oneSys.offers.back().ends_with(line);
          if (lastHandedOver) {
            expected += line;
            ++taken;
          }
          break;
        }
        // Block buffered from p = 0, w = 79 gives 102 lines or 8160 bytes, as one more would not
        // fit; w = 4095 gives 2, which fill the buffer exactly.
        ASSERT_EQ(room.lines, taken);
        for (std::size_t i = 0; i < room.lines; ++i) {
          std::memcpy(room.at + i * (w + 1), pattern(w, i).data(), w);
          room.at[i * (w + 1) + w] = '\n';
        }
        // Also called with 0 lines, as for w = 8190 and p = 81, where it must write nothing and
        // leave the pending bytes alone.
        run.commitLines(room.lines, w);
        EXPECT_EQ(runSys.offers.size(), lastHandedOver ? 1u : 0u);
        EXPECT_TRUE(runSys.received + std::string(pendingBytes(run)) == expected);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel::io
