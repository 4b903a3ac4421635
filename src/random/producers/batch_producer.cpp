/*
 * Serves blocks in index order from one buffer, each overwriting the one before.
 */
#include "random/producers/batch_producer.hpp"

namespace quarnel::random {

// Starts empty: the first bytes need a refill.
BatchProducer::BatchProducer(const DrawPlan& plan, StdGen g, Kernels kernels)
    : maker_(plan, g, kernels),
      buffer_(new char[kBlockRoom]),
      end_(buffer_.get() + kBlockRoom),
      top_(end_),
      bottom_(end_) {}

void BatchProducer::refill() {
  top_ = end_;
  bottom_ = maker_.make(made_++, end_);
}

}  // namespace quarnel::random
