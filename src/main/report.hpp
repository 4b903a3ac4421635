#pragma once
#include <variant>

#include "base/failure.hpp"
#include "io/io_error.hpp"

namespace quarnel {

// What an unhandled failure carries to the top of the run.
using Failure = std::variant<ErrorCall, io::IOException>;

// Flushes, writes the failure's report and ends the process with status 1.
// A failure raised on the way is handled afresh in its place.
[[noreturn]] void topHandler(Failure failure);

void reportError(const Failure& failure);

}  // namespace quarnel
