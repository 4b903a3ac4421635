// The endings with status 0 and 1 that involve no signal and no memory
// limit: what reaches each descriptor and the status, row by row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/launch.hpp"
#include "watch.hpp"

namespace quarnel::test {
namespace {

using Args = std::vector<std::string>;

TEST(NormalEnd, WritesOnlyToStandardOutputWithStatusZero) {
  struct Case {
    Args args;
    std::string out;
  };
  const Case cases[] = {
      {{}, "\"usage: quarnel width height freq\"\n"},
      {{"1", "2"}, "\"usage: quarnel width height freq\"\n"},
      {{"abc", "0", "xyz"}, ""},
      {{"0", "3", "x"}, "\n\n\n"},
      {{"1", "2", "x", "ignored"}, "|\n|\n"},
      {{"4", "2", "1"}, "><><\n><><\n"},  // draws, so the clocks are read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome o = run({.args = c.args});
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
  }
}

// Every conversion happens while the first line is built, so nothing has been
// written; the report is one line, with no empty line after it.
TEST(ConversionFailure, ReportsTheMessageWithStatusOne) {
  struct Case {
    Args args;
    std::string message;
  };
  const Case cases[] = {
      {{"4", "x", "3"}, "Prelude.read: no parse"},
      {{"x", "3", "4"}, "Prelude.read: no parse"},
      {{"4", "3", "x"}, "Prelude.read: no parse"},
      {{"-1", "3", "3"}, "width must not be negative"},
      {{"x", "-1", "x"}, "height must not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome o = run({.args = c.args});
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "quarnel: " + c.message + "\n");
    EXPECT_EQ(o.status, 1);
  }
}

TEST(ConversionFailure, WithStandardErrorClosedStillEndsWithStatusOne) {
  const Outcome o = run({.args = {"4", "x", "3"}, .closeStderr = true});
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.signal, 0);
}

TEST(ClockFailure, ReportsTheRecordAndAnEmptyLine) {
  struct Case {
    int errnum;
    std::string kind;
  };
  for (const Case& c : {Case{EFAULT, "failed"}, Case{EPERM, "permission denied"}}) {
    SCOPED_TRACE(c.kind);
    Launch l{.args = {"5", "2", "3"}, .env = pinnedClocks(kSeconds, kCpuMicros)};
    l.env.push_back("PIN_CLOCK_FAIL_ERRNO=" + std::to_string(c.errnum));
    const Outcome o = run(l);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "quarnel: getClockTime: " + c.kind + " (" + std::strerror(c.errnum) + ")\n\n");
    EXPECT_EQ(o.status, 1);
  }
}

// A pipe whose reading end is already closed.
class BrokenPipe {
 public:
  BrokenPipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    write_ = fds[1];
  }
  ~BrokenPipe() { ::close(write_); }
  BrokenPipe(const BrokenPipe&) = delete;
  BrokenPipe& operator=(const BrokenPipe&) = delete;
  int fd() const { return write_; }

 private:
  int write_;
};

// 50 lines of 99 columns stay in the buffer until the end-of-run flush; 1000
// need a hand-over while lines are added; 64 lines of 127 fill the buffer
// exactly with the last newline. A refused end-of-run flush is reported like
// any other refused write: output that never arrived is not a success.
TEST(OutputFailure, ReportsTheRefusedWriteAndAnEmptyLineWithStatusOne) {
  enum class Sink { Closed, Full, Broken };
  struct Case {
    Sink sink;
    Args args;
    std::string location, kind;
    int errnum;
  };
  const Case cases[] = {
      {Sink::Closed, {"99", "50", "3"}, "hFlush", "invalid argument", EBADF},
      {Sink::Closed, {"99", "1000", "3"}, "commitAndReleaseBuffer", "invalid argument", EBADF},
      {Sink::Closed, {"127", "64", "3"}, "hPutChar", "invalid argument", EBADF},
      {Sink::Full, {"99", "50", "3"}, "hFlush", "resource exhausted", ENOSPC},
      {Sink::Full, {"99", "1000", "3"}, "commitAndReleaseBuffer", "resource exhausted", ENOSPC},
      {Sink::Broken, {"99", "50", "3"}, "hFlush", "resource vanished", EPIPE},
      {Sink::Broken, {"99", "1000", "3"}, "commitAndReleaseBuffer", "resource vanished", EPIPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.location + " " + c.kind);
    const BrokenPipe broken;
    Launch l{.args = c.args};
    if (c.sink == Sink::Closed) l.closeStdout = true;
    if (c.sink == Sink::Full) l.stdoutPath = "/dev/full";
    if (c.sink == Sink::Broken) {
      l.stdoutFd = broken.fd();
      l.ignoreSigpipe = true;
    }
    const Outcome o = run(l);
    EXPECT_EQ(o.err, outputFailureReport(c.location, c.kind, c.errnum));
    EXPECT_EQ(o.status, 1);
  }
}

TEST(OutputFailure, ToAGoneReaderEndsBySigpipeWhenItIsNotIgnored) {
  for (const Args& args : {Args{"99", "50", "3"}, Args{"99", "1000", "3"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const BrokenPipe broken;
    const Outcome o = run({.args = args, .stdoutFd = broken.fd()});
    EXPECT_EQ(o.signal, SIGPIPE);
    EXPECT_EQ(o.err, "");
  }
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
        sameBytes(o.out, lines + outputFailureReport(c.location, "resource exhausted", ENOSPC)));
    EXPECT_EQ(o.status, 1);
  }
}

}  // namespace
}  // namespace quarnel::test
