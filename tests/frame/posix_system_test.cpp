/*
 * Runs PosixSystem on real descriptors: pipes, a pseudo-terminal, a closed number and a pipe whose
 * reader is gone. The tests read a write's result as a pair, the count of bytes taken or -1 with
 * the errno value in error. The last one goes through the full cycle of refusal, waitWritable and
 * a write that succeeds.
 */
#include "frame/posix_system.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "frame/shutdown_handler.hpp"
#include "support/descriptors.hpp"

namespace quarnel::io {
namespace {

using quarnel::test::Channel;
using quarnel::test::makePipe;

TEST(PosixSystem, WritesToThePipeAndIsNoTerminal) {
  const Channel p = makePipe();
  PosixSystem sys(p.theirs.get());
  EXPECT_FALSE(sys.isTerminal());
  const WriteResult r = sys.write("abc", 3);
  EXPECT_EQ(r.count, 3);
  char buf[8] = {};
  ASSERT_EQ(::read(p.ours.get(), buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  // The run's checkpoint: nothing without an interrupt, the end of the
  // process with one.
  const StopCheckScope scope(interruptCheck());
  checkpoint();
  // The block runs in a child process, so the flag it sets stays clear here and for later tests.
  EXPECT_EXIT(
      {
        interrupted = 1;
        checkpoint();
      },
      ::testing::ExitedWithCode(252), "^quarnel: interrupted\n$");
}

TEST(PosixSystem, ATerminalIsOne) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // Until the slave is unlocked, Linux refuses to open it.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  PosixSystem sys(slave);
  EXPECT_TRUE(sys.isTerminal());
  ::close(slave);
  ::close(master);
}

TEST(PosixSystem, RefusalsComeBackWithTheirErrorNumber) {
  {
    Channel p = makePipe();
    // Taken before the reset, so that sys holds the number of a descriptor already closed.
    const int fd = p.theirs.get();
    p.theirs.reset();
    PosixSystem sys(fd);
    EXPECT_FALSE(sys.isTerminal());
    const WriteResult r = sys.write("x", 1);
    EXPECT_EQ(r.count, -1);
    EXPECT_EQ(r.error, EBADF);
  }
  {
    struct sigaction ignore {
    }, old{};
    // By default SIGPIPE would kill the test before write could return EPIPE.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &old), 0);
    Channel p = makePipe();
    p.ours.reset();
    PosixSystem sys(p.theirs.get());
    const WriteResult r = sys.write("x", 1);
    ::sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(r.count, -1);
    EXPECT_EQ(r.error, EPIPE);
  }
}

TEST(PosixSystem, WaitReturnsOnceAFullPipeIsDrained) {
  const Channel p = makePipe();
  ASSERT_EQ(::fcntl(p.theirs.get(), F_SETFL, O_NONBLOCK), 0);
  PosixSystem sys(p.theirs.get());
  const std::string block(4096, 'x');
  std::size_t filled = 0;
  WriteResult r{};
  // Ends at the first refusal: a pipe of 65536 bytes takes 16 blocks and refuses the 17th. Without
  // O_NONBLOCK that write would sleep forever, as nobody reads yet.
  while ((r = sys.write(block.data(), block.size())).count > 0)
    filled += static_cast<std::size_t>(r.count);
  ASSERT_EQ(r.error, EAGAIN);
  std::thread reader([&] {
    std::string buf(filled, '\0');
    std::size_t got = 0;
    while (got < filled) {
      const ssize_t n = ::read(p.ours.get(), buf.data() + got, filled - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
  sys.waitWritable();
  // Once the reader is done the pipe has room, so the last byte cannot meet EAGAIN.
  reader.join();
  EXPECT_EQ(sys.write("y", 1).count, 1);
}

}  // namespace
}  // namespace quarnel::io
