#pragma once
#include <string_view>
#include <variant>

#include "args/error_call.hpp"
#include "io/io_error.hpp"

namespace quarnel {

// What an unhandled failure carries to the top of the run.
using Failure = std::variant<ErrorCall, io::IOException>;

// The name at the head of every report: the invoked path after its last "/".
void setProgName(const char* invokedPath);

// One report line on standard error: the program name, ": ", the message and
// a newline, written unbuffered; whether it could be written is not examined.
void errorBelch(std::string_view message);

// Flushes, writes the failure's report and ends the process with status 1.
// A failure raised on the way is handled afresh in its place.
[[noreturn]] void topHandler(Failure failure);

void reportError(const Failure& failure);

}  // namespace quarnel
