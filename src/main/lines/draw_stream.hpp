#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/draw.hpp"
#include "random/engine/batch_draws.hpp"
#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// The number of draws whose bytes lie in [bottom, top): one per bar and one
// per pair, whose "<" is the byte counted.
inline std::uint64_t drawsIn(const char* bottom, const char* top) {
  std::uint64_t draws = 0;
  for (const char* p = bottom; p != top; ++p) draws += *p != '>';
  return draws;
}

// The draws of a run of one- or two-step draws, made ahead in batches and
// written out as the bytes they put into lines, in reverse draw order: the
// next draw's bytes end at top(), the ones after it lie below. A draw that
// gives 0 is the pair "><", any other draw the bar "|". Because lines are
// filled from the right, a line is a plain copy of the bytes below top()
// (see takeLine for where a line ends).
class DrawStream {
 public:
  // Draws that a refill adds, and the most bytes a refill keeps.
  static constexpr std::size_t kBatchDraws = 16384;
  static constexpr std::size_t kMaxKept = 16384;

  // For a plan of one or two steps per draw (size ≥ 2), starting at state g.
  DrawStream(const random::DrawPlan& plan, random::StdGen g, random::Kernels kernels);

  const char* top() const { return top_; }
  std::size_t available() const { return static_cast<std::size_t>(top_ - bottom_); }
  // Takes n bytes, which must end on a draw boundary.
  void consume(std::size_t n) { top_ -= n; }
  // Moves what is left (at most kMaxKept bytes) to the top and adds
  // kBatchDraws draws below it.
  void refill();
  // The state after the draws consumed so far: where drawing them one at a
  // time would have left the generator. The lines never need it; the tests
  // hold the stream to it.
  random::StdGen state() const;

 private:
  random::BatchDraws draws_;
  random::StdGen start_;
  random::LaneStart lanes_;
  std::uint64_t madeDraws_ = 0;
  std::unique_ptr<char[]> buffer_;
  char* end_;
  char* top_;
  char* bottom_;
};

}  // namespace quarnel
