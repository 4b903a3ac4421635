#pragma once
#include <variant>

#include "base/failure.hpp"
#include "io/io_error.hpp"
#include "io/lazy_out_stream.hpp"

namespace quarnel {

// What an unhandled failure carries to the top of the run. It lives here, in
// the frame, and not beside ErrorCall: an IOException is src/io's, which
// src/base cannot include.
using Failure = std::variant<ErrorCall, io::IOException>;

// Flushes `out`, writes the failure's report and ends the process with
// status 1. A failure raised on the way is handled afresh in its place.
[[noreturn]] void topHandler(Failure failure, io::LazyOutStream& out);

void reportError(const Failure& failure, io::LazyOutStream& out);

}  // namespace quarnel
