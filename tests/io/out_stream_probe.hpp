/*
 * Lets tests read an OutStream's pending count, buffering mode and unwritten bytes through free
 * functions that forward to one struct.
 */
#pragma once
// What a test sees of a stream's state.
#include <cstddef>
#include <string_view>

#include "io/out_stream.hpp"

namespace quarnel::io {

struct OutStreamProbe {
  static std::size_t pending(const OutStream& out) { return out.pending_; }
  static BufferingMode mode(const OutStream& out) { return out.mode_; }
  // The view points into the stream's own buffer, so use it before the next write or flush.
  static std::string_view pendingBytes(const OutStream& out) { return {out.buffer_, out.pending_}; }
};

inline std::size_t pending(const OutStream& out) {
  return OutStreamProbe::pending(out);
}
inline BufferingMode mode(const OutStream& out) {
  return OutStreamProbe::mode(out);
}
inline std::string_view pendingBytes(const OutStream& out) {
  return OutStreamProbe::pendingBytes(out);
}

}  // namespace quarnel::io
