#include "random/producers/batch_producer.hpp"

#include "random/engine/expansion.hpp"
#include "random/engine/lanes.hpp"
#include "random/jumps.hpp"
#include "random/producers/draw_producer.hpp"

namespace quarnel::random {
namespace {

constexpr std::size_t kWords = BatchProducer::kBatchDraws / 32;
constexpr std::size_t kBufferBytes = kExpansionSlack + 2 * BatchProducer::kBatchDraws;

}  // namespace

BatchProducer::BatchProducer(const DrawPlan& plan, StdGen g, Kernels kernels)
    : kernel_(plan, kernels),
      start_(g),
      lanes_(laneStart(g)),
      buffer_(new char[kBufferBytes]),
      end_(buffer_.get() + kBufferBytes),
      top_(end_),
      bottom_(end_) {}

void BatchProducer::refill() {
  top_ = end_;
  bottom_ = kernel_.bytes(lanes_, end_, kWords);
  madeDraws_ += kBatchDraws;
}

StdGen BatchProducer::state() const {
  return advance(start_, (madeDraws_ - drawsIn(bottom_, top_)) * kernel_.steps());
}

}  // namespace quarnel::random
