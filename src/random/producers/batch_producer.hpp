#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/draw.hpp"
#include "random/engine/batch_kernel.hpp"
#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The draw producer of a run without drawing threads: its draws are made in
// this thread, a batch at a time, each batch once the one before is used up.
class BatchProducer {
 public:
  // Draws that a refill makes.
  static constexpr std::size_t kBatchDraws = 16384;

  // For a plan of one or two steps per draw (size ≥ 2), starting at state g.
  BatchProducer(const DrawPlan& plan, StdGen g, Kernels kernels);

  // A batch is made in this thread's caches: nothing to ask for early.
  static constexpr std::size_t kPrefetchAhead = 0;

  const char* top() const { return top_; }
  std::size_t available() const { return static_cast<std::size_t>(top_ - bottom_); }
  void consume(std::size_t n) { top_ -= n; }
  // Once nothing is left: the next kBatchDraws draws.
  void refill();
  // The state after the draws consumed so far: where drawing them one at a
  // time would have left the generator. The program's lines never need it;
  // the library hands it out.
  StdGen state() const;

 private:
  BatchKernel kernel_;
  StdGen start_;
  LaneStart lanes_;
  std::uint64_t madeDraws_ = 0;
  std::unique_ptr<char[]> buffer_;
  char* end_;
  char* top_;
  char* bottom_;
};

}  // namespace quarnel::random
