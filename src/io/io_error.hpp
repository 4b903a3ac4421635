#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::io {

enum class IOErrorKind {
  AlreadyExists,
  NoSuchThing,
  ResourceBusy,
  ResourceExhausted,
  IllegalOperation,
  PermissionDenied,
  UnsatisfiedConstraints,
  ProtocolError,
  OtherError,
  InvalidArgument,
  InappropriateType,
  HardwareFault,
  UnsupportedOperation,
  TimeExpired,
  ResourceVanished,
  Interrupted,
};

// The record of a refused system call.
struct IOError {
  std::optional<std::string> handle;  // the stream's path label, when a stream is concerned
  IOErrorKind kind;
  std::string location;
  std::string description;
  std::optional<std::string> fileName;
};

// The failure that carries an IOError to the top of the run.
struct IOException {
  IOError error;
};

IOErrorKind kindOfErrno(int errnum);
std::string_view kindText(IOErrorKind kind);

IOError errnoToIOError(std::string_view location, int errnum,
                       std::optional<std::string> handle = std::nullopt,
                       std::optional<std::string> fileName = std::nullopt);

// "<file>: " or "{handle: <label>}: ", then "location: ", the kind's text and
// " (description)", each part only when present.
std::string text(const IOError& e);

}  // namespace quarnel::io
