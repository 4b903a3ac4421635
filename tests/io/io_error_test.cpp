/*
 * Checks how errno numbers become IOError values and how those values are rendered as one-line
 * messages. One table drives errnoToIOError and kindText; a second feeds hand-built errors to
 * text, so formatting is tested apart from translation. The last test joins both halves, from a
 * number to the finished message.
 */
#include "io/io_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace quarnel::io {
namespace {

// Numbers are checked one by one and named in the failure messages, so a wrong entry can be found
// inside its group. To move a number to another kind, move it between rows.
TEST(ErrnoToIOError, EveryListedNumberSelectsItsKind) {
  struct Row {
    IOErrorKind kind;
    const char* text;
    std::vector<int> numbers;
  };
  using K = IOErrorKind;
  const Row rows[] = {
      {K::AlreadyExists, "already exists", {EEXIST, EISCONN, EALREADY, EINPROGRESS}},
      {K::NoSuchThing,
       "does not exist",
       {ENOENT, ESRCH, ENXIO, ECHILD, ENOMSG, ENODATA, ENONET, ENETUNREACH, ECONNREFUSED, EHOSTDOWN,
        EHOSTUNREACH}},
      {K::ResourceBusy, "resource busy", {EBUSY, ETXTBSY, EDEADLK, EADDRINUSE}},
      {K::ResourceExhausted,
       "resource exhausted",
       {E2BIG, EAGAIN, ENOMEM, ENFILE, EMFILE, ENOSPC, EMLINK, ENOLCK, ENOSR, EUSERS, EMSGSIZE,
        ENOBUFS, ETOOMANYREFS}},
      {K::IllegalOperation, "illegal operation", {ENOTTY, EREMOTE, ESHUTDOWN}},
      {K::PermissionDenied, "permission denied", {EPERM, EACCES, EFBIG, EROFS, EDQUOT}},
      {K::UnsatisfiedConstraints, "unsatisified constraints", {ENOTEMPTY, ESRMNT}},
      {K::ProtocolError, "protocol error", {EPROTO, EPROTOTYPE, EPROTONOSUPPORT}},
      {K::InvalidArgument,
       "invalid argument",
       {ENOEXEC, EBADF, ENOTBLK, EINVAL, EDOM, ENAMETOOLONG, ELOOP, ENOSTR, EILSEQ, ENOTSOCK,
        EDESTADDRREQ, ENOTCONN}},
      {K::InappropriateType, "inappropriate type", {ENOTDIR, EISDIR, EBADMSG}},
      {K::HardwareFault, "hardware fault", {EIO}},
      {K::UnsupportedOperation,
       "unsupported operation",
       {EXDEV, ENODEV, ESPIPE, ERANGE, ENOSYS, EMULTIHOP, ENOPROTOOPT, ESOCKTNOSUPPORT, EOPNOTSUPP,
        EPFNOSUPPORT, EAFNOSUPPORT, EADDRNOTAVAIL}},
      {K::TimeExpired, "timeout", {ETIME, ETIMEDOUT}},
      {K::ResourceVanished,
       "resource vanished",
       {EPIPE, EIDRM, ENOLINK, ECOMM, EREMCHG, ENETDOWN, ENETRESET, ECONNRESET, ESTALE}},
      {K::Interrupted, "interrupted", {EINTR}},
      // Numbers listed nowhere else, and everything above 122.
      {K::OtherError, "failed", {0,        EFAULT,  EOVERFLOW, EBADFD,     ECONNABORTED, EREMOTEIO,
                                 ENOTUNIQ, ELIBBAD, ESTRPIPE,  EUCLEAN,    EL2HLT,       ECHRNG,
                                 123,      124,     ECANCELED, EOWNERDEAD, EHWPOISON,    134,
                                 200,      4095,    -1}},
  };
  for (const Row& row : rows) {
    for (const int n : row.numbers) {
      const IOError e = errnoToIOError("loc", n);
      EXPECT_EQ(e.kind, row.kind) << "errno " << n;
      EXPECT_EQ(kindText(e.kind), row.text) << "errno " << n;
      // The description follows the number, not the kind: EPERM and EACCES both give
      // PermissionDenied, yet each keeps its own strerror text.
      EXPECT_EQ(e.description, std::strerror(n)) << "errno " << n;
      EXPECT_EQ(e.location, "loc");
    }
  }
}

TEST(IOErrorText, PartsAppearOnlyWhenPresent) {
  using K = IOErrorKind;
  struct Case {
    // Filled by position: handle, kind, location, description, file name. Handle and file name are
    // optional; an empty string stands for a missing location or description.
    IOError error;
    const char* text;
  };
  // A file name wins the prefix even when a handle is set too. A handle alone appears in the
  // braced form, and with neither the message starts at the location. Missing parts take their
  // punctuation with them, so the last case shrinks to the bare kind text.
  const Case cases[] = {
      {{"<stdout>", K::ResourceVanished, "hPutChar", "Broken pipe", "<stdout>"},
       "<stdout>: hPutChar: resource vanished (Broken pipe)"},
      {{std::nullopt, K::ResourceExhausted, "hFlush", "No space left on device", "out.txt"},
       "out.txt: hFlush: resource exhausted (No space left on device)"},
      {{"<stdout>", K::HardwareFault, "hFlush", "Input/output error", std::nullopt},
       "{handle: <stdout>}: hFlush: hardware fault (Input/output error)"},
      {{std::nullopt, K::OtherError, "getClockTime", "Bad address", std::nullopt},
       "getClockTime: failed (Bad address)"},
      {{"<stdout>", K::InvalidArgument, "", "Bad file descriptor", "<stdout>"},
       "<stdout>: invalid argument (Bad file descriptor)"},
      {{"<stdout>", K::ResourceVanished, "hPutChar", "", "<stdout>"},
       "<stdout>: hPutChar: resource vanished"},
      {{"<stderr>", K::TimeExpired, "", "", std::nullopt}, "{handle: <stderr>}: timeout"},
      {{std::nullopt, K::OtherError, "", "", std::nullopt}, "failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.error), c.text);
}

TEST(IOErrorText, BuiltFromAnErrorNumber) {
  // Both optional names are given, so the plain prefix is expected, not the braced one. The
  // expected description comes from strerror, so it follows the platform's wording.
  const IOError e = errnoToIOError("commitAndReleaseBuffer", ENOSPC, "<stdout>", "<stdout>");
  EXPECT_EQ(text(e), std::string("<stdout>: commitAndReleaseBuffer: resource exhausted (") +
                         std::strerror(ENOSPC) + ")");
}

}  // namespace
}  // namespace quarnel::io
