/*
 * Passes on the drawing threads' blocks one at a time, in order.
 */
#include "random/producers/threaded_producer.hpp"

#include "random/producers/draw_producer.hpp"

namespace quarnel::random {

void ThreadedProducer::refill() {
  // Nothing is in hand before the first block.
  if (taken_ != 0) threads_->giveBack(taken_ - 1);
  const DrawingThreads::Block b = threads_->take(taken_++);
  top_ = b.top;
  bottom_ = b.bottom;
}

StdGen ThreadedProducer::state() const {
  return threads_->maker().stateAt(taken_, bottom_, top_);
}

}  // namespace quarnel::random
