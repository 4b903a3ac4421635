#include "random/engine/blocks.hpp"

#include "random/engine/lanes.hpp"

namespace quarnel::random {

BlockMaker::BlockMaker(const DrawPlan& plan, StdGen g, Kernels kernels)
    : kernel_(plan, kernels), start_(g), blockJumps_(kBlockDraws * plan.steps) {}

char* BlockMaker::make(std::uint64_t index, char* end) const {
  LaneStart lanes = laneStart(blockJumps_.after(start_, index));
  return kernel_.bytes(lanes, end, kBlockDraws / 32);
}

StdGen BlockMaker::after(std::uint64_t draws) const {
  return advance(start_, draws * kernel_.steps());
}

}  // namespace quarnel::random
