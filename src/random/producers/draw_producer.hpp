#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace quarnel::random {

// A producer of draw bytes: the draws of a run of one- or two-step draws,
// made ahead and held as the bytes they put into lines, in reverse draw
// order. The next draw's bytes end at top(), the ones after it lie below; a
// draw that gives 0 is the pair "><", any other draw the bar "|". Because
// lines are filled from the right, a line is a plain copy of the bytes below
// top() (see takeLine for where a line ends). consume(n) takes n bytes,
// which end on a draw boundary; refill(), once nothing is left, makes the
// next draws available.
template <class P>
concept DrawProducer = requires(P producer, const P& held, std::size_t n) {
  { held.top() } -> std::same_as<const char*>;
  { held.available() } -> std::same_as<std::size_t>;
  producer.consume(n);
  producer.refill();
};

// The number of draws whose bytes lie in [bottom, top): one per bar and one
// per pair, whose "<" is the byte counted.
inline std::uint64_t drawsIn(const char* bottom, const char* top) {
  std::uint64_t draws = 0;
  for (const char* p = bottom; p != top; ++p) draws += *p != '>';
  return draws;
}

}  // namespace quarnel::random
