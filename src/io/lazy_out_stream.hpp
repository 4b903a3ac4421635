#pragma once
#include <optional>

#include "io/out_stream.hpp"

namespace quarnel::io {

// A stream that comes into being at its first use: the first write or the
// first flush. Only then is the descriptor asked whether it is a terminal.
class LazyOutStream {
 public:
  LazyOutStream(System& system, const char* label) : system_(system), label_(label) {}
  OutStream& get() {
    if (!stream_) stream_.emplace(system_, label_);
    return *stream_;
  }

 private:
  System& system_;
  const char* label_;
  std::optional<OutStream> stream_;
};

}  // namespace quarnel::io
