/*
 * Makes any block of draws by jumping from the fixed start state, so calls share no changing
 * state.
 */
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

StdGen BlockMaker::stateAt(std::uint64_t blocks, const char* bottom, const char* top) const {
  std::uint64_t left = 0;
  // A pair lies in memory as "><" and counts once, through its "<": with "><|" left of one block,
  // 65536 − 2 = 65534 draws are taken.
  for (const char* p = bottom; p != top; ++p) left += *p != '>';
  return after(blocks * kBlockDraws - left);
}

}  // namespace quarnel::random
