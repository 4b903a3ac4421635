#include "frame/report.hpp"

#include <unistd.h>

#include "base/interrupt.hpp"
#include "frame/report_line.hpp"

namespace quarnel {
namespace {

// A flush made before a report: a failure is being reported already, so a
// further one is not.
void flushIgnoringFailure(io::LazyOutStream& out) {
  try {
    out.get().hFlush();
  } catch (const io::IOException&) {
  }
}

}  // namespace

void reportError(const Failure& failure, io::LazyOutStream& out) {
  // The second flush of a report, after topHandler's: once more, what a
  // failed write left pending is offered to the system before the report.
  flushIgnoringFailure(out);
  if (const auto* call = std::get_if<ErrorCall>(&failure)) {
    errorBelch(call->message);
  } else {
    // The text of an IOError ends with a newline of its own, before the one
    // that ends every report line: such a report is followed by an empty line.
    errorBelch(io::text(std::get<io::IOException>(failure).error) + "\n");
  }
}

void topHandler(Failure failure, io::LazyOutStream& out) {
  for (;;) {
    try {
      checkpoint();
      flushIgnoringFailure(out);
      reportError(failure, out);
      ::_exit(1);
    } catch (const ErrorCall& e) {
      failure = e;
    } catch (const io::IOException& e) {
      failure = e;
    }
  }
}

}  // namespace quarnel
