// How the stream hands bytes to the system: retries, refusals and what stays
// pending after a refusal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake_system.hpp"
#include "io/io_error.hpp"
#include "io/out_stream.hpp"
#include "io/out_stream_probe.hpp"

namespace quarnel::io {
namespace {

using test::fail;
using test::FakeSystem;
using test::pattern;
using test::Reply;
using test::take;
using Sizes = std::vector<std::size_t>;

// The range is exactly one full buffer, so hPutStr hands it over during the call and the retries
// show without a flush. A short write, even of 0 bytes, and EINTR lead straight to the next write;
// EAGAIN and EWOULDBLOCK wait for writability first. The checkpoint comes once, after the last
// byte is accepted.
TEST(HandOver, RetriesUntilEverythingIsAccepted) {
  struct Case {
    const char* what;
    std::vector<Reply> replies;
    Sizes offers;
    const char* events;
  };
  // In the mixed row, 100 accepted bytes leave 8092, which are offered three times: to EAGAIN, to
  // EINTR and to the write that takes 92. The remaining 8000 meet EAGAIN once more and then go out
  // whole.
  const Case cases[] = {
      {"short write", {take(3000)}, {8192, 5192}, "wwc"},
      {"several short writes", {take(0), take(1), take(8190)}, {8192, 8192, 8191, 1}, "wwwwc"},
      {"EINTR", {fail(EINTR), fail(EINTR)}, {8192, 8192, 8192}, "wwwc"},
      {"EAGAIN", {fail(EAGAIN)}, {8192, 8192}, "wpwc"},
      {"EWOULDBLOCK", {fail(EWOULDBLOCK)}, {8192, 8192}, "wpwc"},
      {"mixed",
       {take(100), fail(EAGAIN), fail(EINTR), take(92), fail(EAGAIN)},
       {8192, 8092, 8092, 8092, 8000, 8000},
       "wwpwwwpwc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem sys;
    // The fake accepts everything once these replies are used up, so a row lists only the
    // obstacles and its offers hold one size more than its replies.
    sys.replies.assign(c.replies.begin(), c.replies.end());
    OutStream out(sys, "<stdout>");
    const std::string range = pattern(8192);
    out.hPutStr(range);
    EXPECT_EQ(sys.sizes(), c.offers);
    EXPECT_EQ(sys.events, c.events);
    EXPECT_EQ(sys.received, range);
    EXPECT_EQ(pending(out), 0u);
    // Each call offers the part of the range not accepted before it.
    for (std::size_t i = 0; i < sys.offers.size(); ++i)
      EXPECT_EQ(sys.offers[i], range.substr(range.size() - c.offers[i])) << "offer " << i;
  }
}

// What the stream was asked to do when the system refused.
struct Scene {
  const char* what;
  bool terminal;
  std::function<void(OutStream&)> write;  // runs until the refusal
  std::vector<Reply> replies;
  // The operation the error must name, which depends on what triggered the write and not on whose
  // bytes were refused.
  const char* location;
};

// Runs the scene against its scripted replies and returns the error it throws. Only the first
// exception counts, since it ends the scene's write.
IOError refusal(const Scene& s, FakeSystem& sys, OutStream& out) {
  sys.replies.assign(s.replies.begin(), s.replies.end());
  try {
    s.write(out);
  } catch (const IOException& e) {
    return e.error;
  }
  // A scene that gets through is recorded as a failure here, and the blank error lets the
  // remaining scenes still run.
  ADD_FAILURE() << "nothing refused";
  return {};
}

// Each line starts its pattern one step further on, so neighbouring lines differ and a swapped or
// repeated line would show.
void lines(OutStream& out, std::size_t width, int count) {
  for (int i = 0; i < count; ++i) out.putStrLn(pattern(width, static_cast<std::size_t>(i)));
}

TEST(HandOver, RefusalNamesTheOperationInProgress) {
  // The widths decide which operation meets the refusal. Lines of 99 make 100 bytes each: 81 of
  // them leave 92 bytes of room, too few for the next text, so the pending lines must go first.
  // Lines of 127 make 128 bytes, and the newline of the 64th lands exactly on 8192. A line of 8193
  // leaves one byte and its newline pending, which must go before the next full chunk.
  const Scene scenes[] = {
      {"block, pending lines make room",
       false,
       [](OutStream& o) { lines(o, 99, 100); },
       {fail(EPIPE)},
       "commitAndReleaseBuffer"},
      {"block, the newline fills the buffer",
       false,
       [](OutStream& o) { lines(o, 127, 100); },
       {fail(EPIPE)},
       "hPutChar"},
      {"block, a chunk of a long line",
       false,
       [](OutStream& o) { lines(o, 8192, 1); },
       {fail(EPIPE)},
       "commitAndReleaseBuffer"},
      {"block, the tail before the next long line",
       false,
       [](OutStream& o) { lines(o, 8193, 2); },
       {take(8192), fail(EPIPE)},
       "commitAndReleaseBuffer"},
      {"terminal, the newline",
       true,
       [](OutStream& o) { lines(o, 99, 1); },
       {fail(EPIPE)},
       "hPutChar"},
      {"terminal, a chunk of a long line",
       true,
       [](OutStream& o) { lines(o, 8192, 1); },
       {fail(EPIPE)},
       "commitAndReleaseBuffer"},
      {"terminal, the newline after a long line",
       true,
       [](OutStream& o) { lines(o, 8192, 1); },
       {take(8192), fail(EPIPE)},
       "hPutChar"},
      {"usage line on a terminal",
       true,
       [](OutStream& o) { o.print("usage"); },
       {fail(EPIPE)},
       "hPutChar"},
      {"flush",
       false,
       [](OutStream& o) {
         lines(o, 10, 3);
         o.hFlush();
       },
       {fail(EPIPE)},
       "hFlush"},
  };
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.what);
    FakeSystem sys(s.terminal);
    OutStream out(sys, "<stdout>");
    const IOError e = refusal(s, sys, out);
    EXPECT_EQ(e.location, s.location);
    EXPECT_EQ(e.handle, "<stdout>");
    EXPECT_EQ(e.fileName, "<stdout>");
    EXPECT_EQ(e.kind, IOErrorKind::ResourceVanished);
    EXPECT_EQ(e.description, std::strerror(EPIPE));
    EXPECT_EQ(text(e), std::string("<stdout>: ") + s.location + ": resource vanished (" +
                           std::strerror(EPIPE) + ")");
  }
}

TEST(HandOver, RefusalCarriesItsErrorNumber) {
  struct Case {
    int errnum;
    IOErrorKind kind;
  };
  const Case cases[] = {
      {ENOSPC, IOErrorKind::ResourceExhausted},    {EIO, IOErrorKind::HardwareFault},
      {EBADF, IOErrorKind::InvalidArgument},       {EDQUOT, IOErrorKind::PermissionDenied},
      {ECONNRESET, IOErrorKind::ResourceVanished},
  };
  for (const Case& c : cases) {
    // On a terminal the newline sends the line at once, so 41 bytes are enough to reach the
    // system; in block mode they would just stay in the buffer.
    FakeSystem sys(true);
    OutStream out(sys, "<stdout>");
    // The error arrives on the second call, after 10 bytes were accepted, so the number must come
    // from the call that failed.
    sys.replies = {take(10), fail(c.errnum)};
    try {
      out.putStrLn(pattern(40));
      ADD_FAILURE() << "nothing refused for errno " << c.errnum;
    } catch (const IOException& e) {
      EXPECT_EQ(e.error.kind, c.kind) << c.errnum;
      EXPECT_EQ(e.error.description, std::strerror(c.errnum));
    }
  }
}

// After a refusal, the bytes accepted are never offered again and the rest
// stay pending in order; a later successful flush completes the output with
// every byte exactly once.
TEST(HandOver, RefusedBytesStayPending) {
  struct Case {
    const char* what;
    bool terminal;
    std::size_t before;  // pending bytes before the text
    std::size_t length;  // then the text of one line
    std::vector<Reply> replies;
    // Counts only bytes already handed to the buffer. With 10000 bytes and 1000 accepted, the
    // first chunk leaves 8192 - 1000 = 7192 pending; the rest of the text and its newline are not
    // among them.
    std::size_t pendingAfter;
  };
  const Case cases[] = {
      {"newline fills the buffer, nothing accepted", false, 0, 8191, {fail(EPIPE)}, 8192},
      {"newline fills the buffer, part accepted", false, 0, 8191, {take(100), fail(EPIPE)}, 8092},
      {"newline fills the buffer, all but one", false, 0, 8191, {take(8191), fail(EIO)}, 1},
      {"terminal newline, part accepted", true, 0, 500, {take(200), fail(EPIPE)}, 301},
      {"pending bytes before a full chunk", false, 50, 9000, {take(20), fail(EPIPE)}, 30},
      {"full chunk of a long line, part accepted", true, 0, 10000, {take(1000), fail(EIO)}, 7192},
      {"full chunk of a long line, nothing accepted", true, 0, 10000, {fail(EIO)}, 8192},
      {"full chunk after pending bytes", false, 50, 9000, {take(50), take(8000), fail(EPIPE)}, 192},
      {"pending lines making room", false, 8000, 500, {take(10), fail(ENOSPC)}, 7990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem sys(c.terminal);
    OutStream out(sys, "<stdout>");
    const std::string before = pattern(c.before), text = pattern(c.length, 1);
    out.hPutStr(before);
    // Scripted only after the earlier bytes are buffered, so that the first reply answers a write
    // made by putStrLn.
    sys.replies.assign(c.replies.begin(), c.replies.end());
    EXPECT_THROW(out.putStrLn(text), IOException);
    EXPECT_EQ(pending(out), c.pendingAfter);
    const std::string stream = before + text + '\n';
    // The pending bytes are exactly the ones after what was accepted.
    EXPECT_EQ(std::string(pendingBytes(out)), stream.substr(sys.received.size(), c.pendingAfter));
    // Copied because the flush below appends to sys.received, while the checks after it need the
    // length from before.
    const std::string accepted = sys.received;
    const std::size_t calls = sys.offers.size();
    out.hFlush();
    // The replies end with the refusal, so the flush meets a system that accepts everything and
    // needs a single call. Without that call, offers.back() would still be the refused offer.
    ASSERT_EQ(sys.offers.size(), calls + 1);
    EXPECT_EQ(sys.offers.back(), stream.substr(accepted.size(), c.pendingAfter));
    // The total can stop short of the whole line: the part that had not reached the buffer when
    // the exception was thrown is not written later.
    EXPECT_EQ(sys.received, stream.substr(0, accepted.size() + c.pendingAfter));
  }
}

// A refusal can leave a whole buffer pending; what is written afterwards
// must still come after it, in order, and within the buffer.
TEST(HandOver, WritingGoesOnAfterAFullBufferWasRefused) {
  // Both leave exactly 8192 bytes pending with nothing accepted: 8191 and a newline, or the first
  // chunk of 9000, whose last 808 bytes are given up with the exception.
  const std::function<void(OutStream&)> refused[] = {
      [](OutStream& o) { o.putStrLn(pattern(8191)); },  // the newline fills the buffer
      [](OutStream& o) { o.hPutStr(pattern(9000)); },   // a full chunk
  };
  struct Then {
    std::function<void(OutStream&)> write;
    std::string bytes;
  };
  const Then afterwards[] = {
      {[](OutStream& o) { o.hPutChar('x'); }, "x"},
      {[](OutStream& o) { o.hPutStr("abc"); }, "abc"},
      {[](OutStream& o) { o.putStrLn("abc"); }, "abc\n"},
      {[](OutStream& o) { o.hPutStr(pattern(8192, 5)); }, pattern(8192, 5)},
  };
  for (const bool terminal : {false, true}) {
    for (std::size_t r = 0; r < std::size(refused); ++r) {
      for (std::size_t a = 0; a < std::size(afterwards); ++a) {
        SCOPED_TRACE(testing::Message()
                     << "terminal=" << terminal << " refused " << r << " then " << a);
        FakeSystem sys(terminal);
        OutStream out(sys, "<stdout>");
        sys.replies = {fail(EPIPE)};
        EXPECT_THROW(refused[r](out), IOException);
        // The full buffer is the premise of what follows; with any room left, the next write would
        // not have to empty it first.
        ASSERT_EQ(pending(out), OutStream::kCapacity);
        const std::string stuck(pendingBytes(out));
        afterwards[a].write(out);
        // Even a single character must first push out the stuck bytes, and a further 8192 bytes
        // must not stay behind as another full buffer.
        EXPECT_LT(pending(out), OutStream::kCapacity);
        out.hFlush();
        EXPECT_EQ(sys.received, stuck + afterwards[a].bytes);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel::io
