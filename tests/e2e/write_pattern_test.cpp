// How standard output is handed to the system, seen from outside: the size
// of every write(2) on a terminal and elsewhere, and the questions the
// program asks of descriptor 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_line.hpp"
#include "support/destinations.hpp"
#include "support/grid_model.hpp"
#include "support/launch.hpp"
#include "support/syscall_trace.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

struct Calls {
  long size;
  int count;
};

struct Case {
  std::vector<std::string> args;
  std::vector<Calls> calls;
};

std::vector<long> expand(const std::vector<Calls>& calls) {
  std::vector<long> sizes;
  for (const Calls& c : calls) sizes.insert(sizes.end(), static_cast<std::size_t>(c.count), c.size);
  return sizes;
}

// What the whole output must be, with the clocks pinned.
std::string expectedOutput(const std::vector<std::string>& args) {
  if (args.size() < 3) return kUsageLine;
  return model::grid(std::stoul(args[0]), std::stoul(args[1]), mpz_class(args[2]), kSeconds,
                     kCpuMicros);
}

std::vector<long> sizesOf(const std::vector<std::string>& records) {
  std::vector<long> sizes;
  for (const std::string& r : records) sizes.push_back(static_cast<long>(r.size()));
  return sizes;
}

Launch pinned(const std::vector<std::string>& args) {
  return {.args = args, .env = pinnedClocks(kSeconds, kCpuMicros)};
}

// Anything but a terminal: whole lines in calls of up to 8192 bytes, the rest
// at the end of the run; lines of 8192 characters or more in full chunks.
TEST(WritePattern, OutputElsewhereThanATerminalGoesOutInBufferfuls) {
  const std::vector<Case> cases = {
      {{"0", "20000", "3"}, {{8192, 2}, {3616, 1}}},
      // A line that would fill the buffer up to its last byte goes after it.
      {{"2", "3000", "3"}, {{8190, 1}, {810, 1}}},
      {{"2730", "5", "3"}, {{5462, 2}, {2731, 1}}},
      {{"99", "1000", "3"}, {{8100, 12}, {2800, 1}}},
      {{"127", "130", "3"}, {{8192, 2}, {256, 1}}},
      {{"8191", "3", "3"}, {{8192, 3}}},
      {{"8192", "3", "3"}, {{8192, 1}, {1, 1}, {8192, 1}, {1, 1}, {8192, 1}, {1, 1}}},
      {{"10000", "3", "3"}, {{8192, 1}, {1809, 1}, {8192, 1}, {1809, 1}, {8192, 1}, {1809, 1}}},
      {{"16384", "2", "3"}, {{8192, 2}, {1, 1}, {8192, 2}, {1, 1}}},
      {{"5", "0", "3"}, {}},
      {{"a", "b"}, {{35, 1}}},
  };
  for (const Case& c : cases) {
    for (const std::string& freq : kFreqOfEveryKind) {
      const std::vector<std::string> args = withFreq(c.args, freq);
      SCOPED_TRACE(commandLine(args));
      const Delivery d = runInto(Destination::RecordSocket, pinned(args));
      EXPECT_EQ(sizesOf(d.records), expand(c.calls));
      EXPECT_EQ(d.out, expectedOutput(args));
      EXPECT_EQ(d.outcome.status, 0);
    }
  }
}

// A terminal: one call per line, lines of 8192 characters or more in full
// chunks and then the rest with the newline.
TEST(WritePattern, ATerminalGetsEachLineAsItIsMade) {
  const std::vector<Case> cases = {
      {{"0", "3", "3"}, {{1, 3}}},
      {{"99", "5", "3"}, {{100, 5}}},
      {{"127", "3", "3"}, {{128, 3}}},
      {{"8191", "2", "3"}, {{8192, 2}}},
      {{"8192", "2", "3"}, {{8192, 1}, {1, 1}, {8192, 1}, {1, 1}}},
      {{"10000", "2", "3"}, {{8192, 1}, {1809, 1}, {8192, 1}, {1809, 1}}},
      {{"5", "0", "3"}, {}},
      {{"a"}, {{35, 1}}},
  };
  ASSERT_TRUE(SyscallTrace::available()) << kNoTrace;
  for (const Case& c : cases) {
    for (const std::string& freq : kFreqOfEveryKind) {
      const std::vector<std::string> args = withFreq(c.args, freq);
      SCOPED_TRACE(commandLine(args));
      SyscallTrace trace;
      const Delivery d = runInto(Destination::Terminal, trace.wrap(pinned(args)));
      EXPECT_EQ(d.out, expectedOutput(args));
      EXPECT_EQ(d.outcome.status, 0);
      EXPECT_EQ(trace.stdoutCalls().writes, expand(c.calls));
    }
  }
}

// Every kind of descriptor: isatty is asked once, the descriptor's flags are
// left alone, and the write pattern follows from the answer alone.
TEST(WritePattern, DescriptorOneIsAskedOnceWhetherItIsATerminalAndNothingElse) {
  ASSERT_TRUE(SyscallTrace::available()) << kNoTrace;
  const std::vector<long> elsewhere = expand({{8100, 12}, {2800, 1}});
  const std::vector<long> terminal = expand({{100, 1000}});
  const std::vector<std::string> args = {"99", "1000", "3"};
  for (Destination dest : {Destination::Pipe, Destination::File, Destination::Terminal,
                           Destination::RecordSocket, Destination::DevNull}) {
    SCOPED_TRACE(nameOf(dest));
    SyscallTrace trace;
    const Delivery d = runInto(dest, trace.wrap(pinned(args)));
    const StdoutCalls calls = trace.stdoutCalls();
    EXPECT_EQ(calls.ioctls, 1);
    EXPECT_EQ(calls.fcntls, 0);
    EXPECT_EQ(calls.writes, dest == Destination::Terminal ? terminal : elsewhere);
    if (dest != Destination::DevNull) {
      EXPECT_EQ(d.out, expectedOutput(args));
    }
    EXPECT_EQ(d.outcome.status, 0);
  }
}

TEST(WritePattern, ARunThatWritesNothingStillAsksOnceAndNeverWrites) {
  ASSERT_TRUE(SyscallTrace::available()) << kNoTrace;
  for (Destination dest : {Destination::Pipe, Destination::Terminal}) {
    SCOPED_TRACE(nameOf(dest));
    SyscallTrace trace;
    const Delivery d = runInto(dest, trace.wrap({.args = {"abc", "0", "xyz"}}));
    const StdoutCalls calls = trace.stdoutCalls();
    EXPECT_EQ(calls.ioctls, 1);
    EXPECT_EQ(calls.fcntls, 0);
    EXPECT_TRUE(calls.writes.empty());
    EXPECT_EQ(d.outcome.status, 0);
  }
}

}  // namespace
}  // namespace quarnel::test
