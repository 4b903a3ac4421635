/*
 * Keeps one stdout stream for the process; its system, built first, outlives it.
 */
#include "frame/streams.hpp"

#include <unistd.h>

#include "frame/posix_system.hpp"

namespace quarnel {

io::LazyOutStream& stdoutStream() {
  static io::PosixSystem system(STDOUT_FILENO);
  static io::LazyOutStream stream(system, "<stdout>");
  return stream;
}

}  // namespace quarnel
