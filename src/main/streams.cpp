/*
 * Builds one process-wide stream at first use, after the system it is given, which therefore
 * outlives it.
 */
#include "main/streams.hpp"

#include <unistd.h>

#include "io/posix_system.hpp"

namespace quarnel {

io::LazyOutStream& stdoutStream() {
  static io::PosixSystem system(STDOUT_FILENO);
  static io::LazyOutStream stream(system, "<stdout>");
  return stream;
}

}  // namespace quarnel
