#pragma once
#include <concepts>
#include <cstddef>

namespace quarnel::random {

// A producer of draw bytes: the draws of a run of one- or two-step draws,
// made ahead and held as the bytes they put into lines, in reverse draw
// order. The next draw's bytes end at top(), the ones after it lie below; a
// draw that gives 0 is the pair "><", any other draw the bar "|". Because
// lines are filled from the right, a line is a plain copy of the bytes below
// top() (see takeLine for where a line ends). consume(n) takes n bytes,
// which end on a draw boundary; refill(), once nothing is left, makes the
// next draws available. A producer whose bytes may wait in memory asks for
// them kPrefetchAhead bytes ahead of the line in hand (see prefetchBelow);
// one whose bytes are made in the caches has 0 there.
template <class P>
concept DrawProducer = requires(P producer, const P& held, std::size_t n) {
  { held.top() } -> std::same_as<const char*>;
  { held.available() } -> std::same_as<std::size_t>;
  { P::kPrefetchAhead } -> std::convertible_to<std::size_t>;
  producer.consume(n);
  producer.refill();
};

// Asks early for the byte P::kPrefetchAhead below `at`, or for `bottom`,
// the first of the producer's bytes in hand, when that is nearer: where a
// line ends depends on the bytes of the one before, so without it every
// line would wait for memory in turn. No pointer below `bottom` is formed.
template <class P>
[[gnu::always_inline]] inline void prefetchBelow(const char* at, const char* bottom) {
  if constexpr (P::kPrefetchAhead != 0) {
    const auto left = static_cast<std::size_t>(at - bottom);
    __builtin_prefetch(at - (left < P::kPrefetchAhead ? left : P::kPrefetchAhead));
  }
}

}  // namespace quarnel::random
