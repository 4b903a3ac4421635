#include "io/io_error.hpp"

#include <cerrno>
#include <cstring>

namespace quarnel::io {

IOErrorKind kindOfErrno(int errnum) {
  using K = IOErrorKind;
  switch (errnum) {
    case EEXIST:
    case EISCONN:
    case EALREADY:
    case EINPROGRESS:
      return K::AlreadyExists;
    case ENOENT:
    case ESRCH:
    case ENXIO:
    case ECHILD:
    case ENOMSG:
    case ENODATA:
    case ENONET:
    case ENETUNREACH:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
      return K::NoSuchThing;
    case EBUSY:
    case ETXTBSY:
    case EDEADLK:
    case EADDRINUSE:
      return K::ResourceBusy;
    case E2BIG:
    case EAGAIN:
    case ENOMEM:
    case ENFILE:
    case EMFILE:
    case ENOSPC:
    case EMLINK:
    case ENOLCK:
    case ENOSR:
    case EUSERS:
    case EMSGSIZE:
    case ENOBUFS:
    case ETOOMANYREFS:
      return K::ResourceExhausted;
    case ENOTTY:
    case EREMOTE:
    case ESHUTDOWN:
      return K::IllegalOperation;
    case EPERM:
    case EACCES:
    case EFBIG:
    case EROFS:
    case EDQUOT:
      return K::PermissionDenied;
    case ENOTEMPTY:
    case ESRMNT:
      return K::UnsatisfiedConstraints;
    case EPROTO:
    case EPROTOTYPE:
    case EPROTONOSUPPORT:
      return K::ProtocolError;
    case ENOEXEC:
    case EBADF:
    case ENOTBLK:
    case EINVAL:
    case EDOM:
    case ENAMETOOLONG:
    case ELOOP:
    case ENOSTR:
    case EILSEQ:
    case ENOTSOCK:
    case EDESTADDRREQ:
    case ENOTCONN:
      return K::InvalidArgument;
    case ENOTDIR:
    case EISDIR:
    case EBADMSG:
      return K::InappropriateType;
    case EIO:
      return K::HardwareFault;
    case EXDEV:
    case ENODEV:
    case ESPIPE:
    case ERANGE:
    case ENOSYS:
    case EMULTIHOP:
    case ENOPROTOOPT:
    case ESOCKTNOSUPPORT:
    case EOPNOTSUPP:
    case EPFNOSUPPORT:
    case EAFNOSUPPORT:
    case EADDRNOTAVAIL:
      return K::UnsupportedOperation;
    case ETIME:
    case ETIMEDOUT:
      return K::TimeExpired;
    case EPIPE:
    case EIDRM:
    case ENOLINK:
    case ECOMM:
    case EREMCHG:
    case ENETDOWN:
    case ENETRESET:
    case ECONNRESET:
    case ESTALE:
      return K::ResourceVanished;
    case EINTR:
      return K::Interrupted;
    default:
      return K::OtherError;
  }
}

std::string_view kindText(IOErrorKind kind) {
  using K = IOErrorKind;
  switch (kind) {
    case K::AlreadyExists:
      return "already exists";
    case K::NoSuchThing:
      return "does not exist";
    case K::ResourceBusy:
      return "resource busy";
    case K::ResourceExhausted:
      return "resource exhausted";
    case K::IllegalOperation:
      return "illegal operation";
    case K::PermissionDenied:
      return "permission denied";
    case K::UnsatisfiedConstraints:
      return "unsatisified constraints";
    case K::ProtocolError:
      return "protocol error";
    case K::OtherError:
      return "failed";
    case K::InvalidArgument:
      return "invalid argument";
    case K::InappropriateType:
      return "inappropriate type";
    case K::HardwareFault:
      return "hardware fault";
    case K::UnsupportedOperation:
      return "unsupported operation";
    case K::TimeExpired:
      return "timeout";
    case K::ResourceVanished:
      return "resource vanished";
    case K::Interrupted:
      return "interrupted";
  }
  return "failed";
}

IOError errnoToIOError(std::string_view location, int errnum, std::optional<std::string> handle,
                       std::optional<std::string> fileName) {
  return IOError{std::move(handle), kindOfErrno(errnum), std::string(location),
                 std::strerror(errnum), std::move(fileName)};
}

std::string text(const IOError& e) {
  std::string out;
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
