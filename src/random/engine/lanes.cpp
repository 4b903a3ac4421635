/*
 * Fills the lanes by walking the generator itself, then adds the jumps that move them on.
 */
#include "random/engine/lanes.hpp"

#include "random/jumps.hpp"

namespace quarnel::random {

LaneStart laneStart(StdGen g) {
  LaneStart start{};
  for (std::size_t i = 0; i < kLanes; ++i) {
    // Advancing first makes lane 0 the state after g.
    g = next(g).gen;
    start.s1[i] = static_cast<std::uint32_t>(g.s1);
    start.s2[i] = static_cast<std::uint32_t>(g.s2);
  }
  // Every lane kLanes steps on.
  start.jump1 = componentJump(kMultiplier1, kModulus1, kLanes);
  start.jump2 = componentJump(kMultiplier2, kModulus2, kLanes);
  return start;
}

}  // namespace quarnel::random
