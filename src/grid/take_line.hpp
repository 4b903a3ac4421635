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

// The copy of every line of a run of whole lines, chosen by the width at
// each run (so always the same in a grid): any width, or one of
// 16 · kHeads + 1 to 16 · kHeads + 16 bytes, which kHeads 16-byte moves from
// the head and one that ends at the tail cover with the fewest stores and
// no branch (a line of 80 takes five moves, against eight for the head and
// tail of 64).
struct AnyWidth {
  [[gnu::always_inline]] static void copy(char* to, const char* from, std::size_t n) {
    copyBytes(to, from, n);
  }
};
template <std::size_t kHeads>
struct SixteenByteMoves {
  [[gnu::always_inline]] static void copy(char* to, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < kHeads; ++i) std::memcpy(to + 16 * i, from + 16 * i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  }
};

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

// The loop of takeWholeLines, with one class's copy. The producer's top and
// the output are in locals: through the member, every copy into the output
// (char stores, which may alias anything) would make the compiler store the
// top and load it back. Where each line ends waits for the line before, and
// that chain bounds the loop; so while the bytes in hand reach that far,
// both bytes that may decide the next line are read as soon as this line's
// top is known, and the one that does is picked once this line's end is:
// the chain per line is a pick and a subtraction, not a load.
template <class Copy, random::DrawProducer Producer>
[[gnu::always_inline]] inline std::size_t takeWholeLinesBy(char* out, std::size_t w, std::size_t n,
                                                           Producer& producer) {
  const char* const first = producer.top();
  const char* const bottom = first - producer.available();
  const auto width = static_cast<std::ptrdiff_t>(w);
  const char* top = first;
  std::size_t done = 0;
  const auto emit = [&](int pairFirst) {
    Copy::copy(out, top - w, w);
    out[0] = static_cast<char>('|' - pairFirst * ('|' - '>'));
    out[w] = '\n';
    top -= w - 1 + static_cast<std::size_t>(pairFirst);
    random::prefetchBelow<Producer>(top, bottom);
    ++done;
    out += w + 1;
  };
  if (n != 0 && top - bottom >= 2 * width - 1) {
    auto pairFirst = static_cast<int>(top[1 - width] == '<');
    for (;;) {
      // The next line starts w - 1 bytes below this one's top after a bar,
      // w after a pair; its deciding byte lies w - 1 below that start.
      const auto afterBar = static_cast<int>(top[2 - 2 * width] == '<');
      const auto afterPair = static_cast<int>(top[1 - 2 * width] == '<');
      // A pick by masks, not a branch: the outcome is as good as random.
      const int next = afterBar ^ ((afterBar ^ afterPair) & -pairFirst);
      emit(pairFirst);
      if (done == n || top - bottom < 2 * width - 1) break;
      pairFirst = next;
    }
  }
  while (done != n && top - bottom >= width) emit(static_cast<int>(top[1 - width] == '<'));
  producer.consume(static_cast<std::size_t>(first - top));
  return done;
}

// Up to n whole lines of width w ≥ 2, each followed by its newline, from
// out on, while the producer holds all of each line's bytes; returns how
// many. The same bytes as takeWholeLine line by line.
template <random::DrawProducer Producer>
[[gnu::always_inline]] inline std::size_t takeWholeLines(char* out, std::size_t w, std::size_t n,
                                                         Producer& producer) {
  switch (w > 16 && w <= 128 ? (w - 1) / 16 : 0) {
    case 1:
      return takeWholeLinesBy<SixteenByteMoves<1>>(out, w, n, producer);
    case 2:
      return takeWholeLinesBy<SixteenByteMoves<2>>(out, w, n, producer);
    case 3:
      return takeWholeLinesBy<SixteenByteMoves<3>>(out, w, n, producer);
    case 4:
      return takeWholeLinesBy<SixteenByteMoves<4>>(out, w, n, producer);
    case 5:
      return takeWholeLinesBy<SixteenByteMoves<5>>(out, w, n, producer);
    case 6:
      return takeWholeLinesBy<SixteenByteMoves<6>>(out, w, n, producer);
    case 7:
      return takeWholeLinesBy<SixteenByteMoves<7>>(out, w, n, producer);
    default:
      return takeWholeLinesBy<AnyWidth>(out, w, n, producer);
  }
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
