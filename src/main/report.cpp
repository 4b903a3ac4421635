#include "main/report.hpp"

#include <sys/uio.h>
#include <unistd.h>
#include <cstring>

#include "main/interrupt.hpp"
#include "main/streams.hpp"

namespace quarnel {
namespace {

// Reports name the program as it was invoked; with no invoked path at all
// there is nothing to take it from, so the program's own name stands in.
const char* prog_name = "quarnel";

// A flush made before a report: a failure is being reported already, so a
// further one is not.
void flushIgnoringFailure() {
  try {
    stdoutStream().get().hFlush();
  } catch (const io::IOException&) {
  }
}

// Standard error is unbuffered and holds nothing: flushing it makes no call.
void flushStderr() {}

}  // namespace

void setProgName(const char* invokedPath) {
  // Linux starts a program given an empty argument vector with one empty
  // path instead, so an empty path is no invoked path either.
  if (invokedPath == nullptr || *invokedPath == '\0') return;
  const char* slash = std::strrchr(invokedPath, '/');
  prog_name = slash ? slash + 1 : invokedPath;
}

void errorBelch(std::string_view message) {
  iovec parts[] = {
      {const_cast<char*>(prog_name), std::strlen(prog_name)},
      {const_cast<char*>(": "), 2},
      {const_cast<char*>(message.data()), message.size()},
      {const_cast<char*>("\n"), 1},
  };
  [[maybe_unused]] const ssize_t ignored = ::writev(STDERR_FILENO, parts, 4);
}

void reportError(const Failure& failure) {
  flushIgnoringFailure();
  if (const auto* call = std::get_if<ErrorCall>(&failure)) {
    errorBelch(call->message);
  } else {
    errorBelch(io::text(std::get<io::IOException>(failure).error) + "\n");
  }
}

void topHandler(Failure failure) {
  for (;;) {
    try {
      checkpoint();
      flushIgnoringFailure();
      flushStderr();
      reportError(failure);
      ::_exit(1);
    } catch (const ErrorCall& e) {
      failure = e;
    } catch (const io::IOException& e) {
      failure = e;
    }
  }
}

}  // namespace quarnel
