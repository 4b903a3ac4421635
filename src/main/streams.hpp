#pragma once
#include "io/lazy_out_stream.hpp"

namespace quarnel {

// The process's standard output on descriptor 1, created at its first use.
io::LazyOutStream& stdoutStream();

}  // namespace quarnel
