#pragma once
#include "io/lazy_out_stream.hpp"

namespace quarnel {

// The process's standard output on descriptor 1, created at its first use.
// Only the frame asks for it; everything below is handed it.
io::LazyOutStream& stdoutStream();

}  // namespace quarnel
