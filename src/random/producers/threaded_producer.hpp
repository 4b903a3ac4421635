#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/producers/draw_producer.hpp"
#include "random/producers/drawing_threads.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The draw producer of a run with drawing threads: the run's draw bytes as
// the threads make them, read block by block in order.
class ThreadedProducer {
 public:
  explicit ThreadedProducer(std::unique_ptr<DrawingThreads> threads)
      : threads_(std::move(threads)) {}

  // The slots are filled past the caches: their bytes are asked for early.
  static constexpr std::size_t kPrefetchAhead = 1024;

  const char* top() const { return top_; }
  std::size_t available() const { return static_cast<std::size_t>(top_ - bottom_); }
  void consume(std::size_t n) {
    top_ -= n;
    prefetchBelow<ThreadedProducer>(top_, bottom_);
  }
  // Once the block in hand is used up: gives it back and takes the next.
  void refill();
  // The state after the draws consumed so far, as BatchProducer::state.
  StdGen state() const;

 private:
  std::unique_ptr<DrawingThreads> threads_;
  std::uint64_t taken_ = 0;  // blocks taken so far; the one in hand is taken_ − 1
  // Before the first block, an empty range at a real address: copying none
  // of its bytes is still a copy from somewhere.
  static constexpr char kNothing[1] = {};
  const char* top_ = kNothing;
  const char* bottom_ = kNothing;
};

}  // namespace quarnel::random
