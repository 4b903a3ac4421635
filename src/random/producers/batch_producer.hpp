#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/draw.hpp"
#include "random/engine/blocks.hpp"
#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The draw producer of a run without drawing threads: the run's blocks made
// in this thread, one at a time, each once the one before is used up.
class BatchProducer {
 public:
  // For a plan of one or two steps per draw (size ≥ 2), starting at state g.
  BatchProducer(const DrawPlan& plan, StdGen g, Kernels kernels);

  // A block is made in this thread's caches: nothing to ask for early.
  static constexpr std::size_t kPrefetchAhead = 0;

  const char* top() const { return top_; }
  std::size_t available() const { return static_cast<std::size_t>(top_ - bottom_); }
  void consume(std::size_t n) { top_ -= n; }
  // Once nothing is left: the next block.
  void refill();
  // The state after the draws consumed so far: where drawing them one at a
  // time would have left the generator. The program's lines never need it;
  // the library hands it out.
  StdGen state() const { return maker_.stateAt(made_, bottom_, top_); }

 private:
  BlockMaker maker_;
  std::uint64_t made_ = 0;  // blocks made so far
  std::unique_ptr<char[]> buffer_;
  char* end_;
  char* top_;
  char* bottom_;
};

}  // namespace quarnel::random
