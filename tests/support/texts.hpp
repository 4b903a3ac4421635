#pragma once
// The program's texts as the tests expect them, written once.
#include <string>

namespace quarnel::test {

// The usage text, and the line the program prints for it: quoted, with a
// newline.
inline const std::string kUsage = "usage: quarnel width height freq";
inline const std::string kUsageLine = "\"" + kUsage + "\"\n";

// Descriptor 2's report for an interrupt, by a program invoked as "quarnel".
inline const std::string kInterrupted = "quarnel: interrupted\n";

// Descriptor 2's report for a refused write of standard output, by a program
// invoked as "quarnel": "quarnel: <stdout>: <location>: <kind> (<C library
// text>)" and the empty line that follows it.
std::string refusedOutputReport(const std::string& location, const std::string& kind, int errnum);

}  // namespace quarnel::test
