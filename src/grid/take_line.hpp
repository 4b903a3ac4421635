#pragma once
#include <cstddef>
#include <cstring>

#include "base/interrupt.hpp"
#include "random/producers/draw_producer.hpp"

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

// The line when the producer holds all of its k ≥ 2 columns' bytes, the
// common case; false, with nothing taken, when it does not. The line's draws
// end either with a pair in its first two columns, or after its second
// column, and then the first is a bar that takes no draw. Either way the k
// bytes below the top fill out[1, k); so all k are copied and the first
// column set by arithmetic ('>' or '|'), without a branch on the outcome,
// which is as good as random.
template <random::DrawProducer Producer>
[[gnu::always_inline]] inline bool takeWholeLine(char* out, std::size_t k, Producer& producer) {
  if (producer.available() < k) return false;
  const char* top = producer.top();
  const auto pairFirst = static_cast<int>(top[1 - static_cast<std::ptrdiff_t>(k)] == '<');
  copyBytes(out, top - k, k);
  out[0] = static_cast<char>('|' - pairFirst * ('|' - '>'));
  producer.consume(k - 1 + static_cast<std::size_t>(pairFirst));
  return true;
}

// Up to n whole lines of width w ≥ 2, each followed by its newline, from
// out on, while the producer holds all of each line's bytes; returns how
// many. The same bytes as takeWholeLine line by line, with the producer's
// top and the output in locals: through the member, every copy into the
// output (char stores, which may alias anything) would make the compiler
// store the top and load it back, on the path where each line's end waits
// for the line before.
template <random::DrawProducer Producer>
[[gnu::always_inline]] inline std::size_t takeWholeLines(char* out, std::size_t w, std::size_t n,
                                                         Producer& producer) {
  const char* const first = producer.top();
  const char* const bottom = first - producer.available();
  const char* top = first;
  std::size_t done = 0;
  for (; done != n && static_cast<std::size_t>(top - bottom) >= w; ++done, out += w + 1) {
    const auto pairFirst = static_cast<int>(top[1 - static_cast<std::ptrdiff_t>(w)] == '<');
    copyBytes(out, top - w, w);
    out[0] = static_cast<char>('|' - pairFirst * ('|' - '>'));
    out[w] = '\n';
    top -= w - 1 + static_cast<std::size_t>(pairFirst);
    random::prefetchBelow<Producer>(top, bottom);
  }
  producer.consume(static_cast<std::size_t>(first - top));
  return done;
}

// The same line as buildLine, for width ≥ 2, from draws made ahead. The
// producer holds the line's bytes in order below its top; the line ends
// either with a pair whose first draw-order byte "<" is the line's second
// column, or, when that column ends a draw, with a bar that takes no draw.
// Kept out of line: it is the rare path of a line that spans a refill.
template <random::DrawProducer Producer>
[[gnu::noinline]] void takeLine(char* out, std::size_t width, Producer& producer) {
  std::size_t k = width;  // columns still to fill, out[0, k)
  while (k >= 2) {
    if (takeWholeLine(out, k, producer)) return;
    // Whole draws, and more are needed after them.
    const std::size_t available = producer.available();
    std::memcpy(out + (k - available), producer.top() - available, available);
    k -= available;
    producer.consume(available);
    checkpoint();  // a long line is long work
    producer.refill();
  }
  if (k == 1) out[0] = '|';
}

}  // namespace quarnel
