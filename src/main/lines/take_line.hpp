#pragma once
#include <cstddef>
#include <cstring>

#include "main/lines/draw_stream.hpp"
#include "main/lines/ring_stream.hpp"

namespace quarnel {

// A copy of a line's worth of bytes. Lines of one width follow each other,
// so the size class below is always predicted; within a class two moves of a
// fixed size, from the head and from the tail, cover every length (they
// overlap in the middle). A call of the library's memcpy with a variable size
// would cost as much as the copy itself.
template <std::size_t kMove>
[[gnu::always_inline]] inline void headAndTail(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, kMove);
  std::memcpy(to + n - kMove, from + n - kMove, kMove);
}

// n ≥ 2.
[[gnu::always_inline]] inline void copyBytes(char* to, const char* from, std::size_t n) {
  if (n > 128) {
    std::memcpy(to, from, n);
  } else if (n > 64) {
    headAndTail<64>(to, from, n);
  } else if (n > 32) {
    headAndTail<32>(to, from, n);
  } else if (n > 16) {
    headAndTail<16>(to, from, n);
  } else if (n >= 8) {
    headAndTail<8>(to, from, n);
  } else if (n >= 4) {
    headAndTail<4>(to, from, n);
  } else {
    headAndTail<2>(to, from, n);
  }
}

// The line when the stream holds all of its k ≥ 2 columns' bytes, the
// common case; false, with nothing taken, when it does not. The line's draws
// end either with a pair in its first two columns, or after its second
// column, and then the first is a bar that takes no draw. Either way the k
// bytes below the top fill out[1, k); so all k are copied and the first
// column set by arithmetic ('>' or '|'), without a branch on the outcome,
// which is as good as random.
// Stream is DrawStream or RingStream, which hold their bytes alike.
template <class Stream>
[[gnu::always_inline]] inline bool takeWholeLine(char* out, std::size_t k, Stream& stream) {
  if (stream.available() < k) return false;
  const char* top = stream.top();
  const auto pairFirst = static_cast<int>(top[1 - static_cast<std::ptrdiff_t>(k)] == '<');
  copyBytes(out, top - k, k);
  out[0] = static_cast<char>('|' - pairFirst * ('|' - '>'));
  stream.consume(k - 1 + static_cast<std::size_t>(pairFirst));
  return true;
}

// The same line as buildLine, for width ≥ 2, from draws made ahead. The
// stream holds the line's bytes in order below its top; the line ends either
// with a pair whose first draw-order byte "<" is the line's second column,
// or, when that column ends a draw, with a bar that takes no draw.
void takeLine(char* out, std::size_t width, DrawStream& stream);
void takeLine(char* out, std::size_t width, RingStream& stream);

}  // namespace quarnel
