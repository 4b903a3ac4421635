/*
 * Turns an errno value into an IOError record and renders such a record as a message. One table
 * serves both steps: kindOfErrno searches its number lists for the kind, and kindText takes the
 * row at the kind's own position. errnoToIOError fills the record where a call was refused, and
 * text composes the message from it when the failure is reported.
 */
#include "io/io_error.hpp"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace quarnel::io {
namespace {

using K = IOErrorKind;

// Each kind with its text and the error numbers that select it, in the
// order of the kinds. A number listed nowhere is OtherError.
struct KindRow {
  IOErrorKind kind;
  std::string_view text;
  std::initializer_list<int> numbers;
};

constexpr KindRow kKinds[] = {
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
    // Misspelt as the system's own text is: reports must match it byte for byte.
    {K::UnsatisfiedConstraints, "unsatisified constraints", {ENOTEMPTY, ESRMNT}},
    {K::ProtocolError, "protocol error", {EPROTO, EPROTOTYPE, EPROTONOSUPPORT}},
    {K::OtherError, "failed", {}},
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
};

// Lets kindText index the table without a search. Only existing rows are walked, so a kind added
// at the end of the enum needs its row added with it.
constexpr bool inKindOrder() {
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  return true;
}
static_assert(inKindOrder(), "row i of the table is kind i");

}  // namespace

// The first row that lists the number wins, so a number belongs in one row only. ENOSPC gives
// ResourceExhausted; 0, listed nowhere, gives OtherError.
IOErrorKind kindOfErrno(int errnum) {
  for (const KindRow& row : kKinds)
    for (const int n : row.numbers)
      if (n == errnum) return row.kind;
  return K::OtherError;
}

std::string_view kindText(IOErrorKind kind) {
  return kKinds[static_cast<std::size_t>(kind)].text;
}

IOError errnoToIOError(std::string_view location, int errnum, std::optional<std::string> handle,
                       std::optional<std::string> fileName) {
  // Filled by position, in the order of IOError's fields: handle comes first and fileName last,
  // and swapping these two would still compile.
  return IOError{std::move(handle), kindOfErrno(errnum), std::string(location),
                 std::strerror(errnum), std::move(fileName)};
}

std::string text(const IOError& e) {
  std::string out;
  // The file name hides the handle when both are set, as OutStream sets them. With label "out",
  // ENOSPC during hFlush reads "out: hFlush: resource exhausted (No space left on device)".
  if (e.fileName) {
    out += *e.fileName;
    out += ": ";
  } else if (e.handle) {
    out += "{handle: ";
    out += *e.handle;
    out += "}: ";
  }
  if (!e.location.empty()) {
    out += e.location;
    out += ": ";
  }
  out += kindText(e.kind);
  if (!e.description.empty()) {
    out += " (";
    out += e.description;
    out += ")";
  }
  return out;
}

}  // namespace quarnel::io
