#include "main/report.hpp"

#include <unistd.h>

#include "base/interrupt.hpp"
#include "base/report_line.hpp"
#include "main/streams.hpp"

namespace quarnel {
namespace {

// A flush made before a report: a failure is being reported already, so a
// further one is not.
void flushIgnoringFailure() {
  try {
    stdoutStream().get().hFlush();
  } catch (const io::IOException&) {
  }
}

}  // namespace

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
