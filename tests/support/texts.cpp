/*
 * Builds the expected report from the C library's own text for errnum, ending in an empty line.
 */
#include "support/texts.hpp"

#include <cstring>

namespace quarnel::test {

std::string refusedOutputReport(const std::string& location, const std::string& kind, int errnum) {
  return "quarnel: <stdout>: " + location + ": " + kind + " (" + std::strerror(errnum) + ")\n\n";
}

}  // namespace quarnel::test
