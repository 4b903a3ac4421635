#pragma once
#include <string_view>

namespace quarnel {

// The name at the head of every report: the invoked path after its last "/".
void setProgName(const char* invokedPath);

// One report line on standard error: the program name, ": ", the message and
// a newline, written unbuffered; whether it could be written is not examined.
void errorBelch(std::string_view message);

}  // namespace quarnel
