#include "random/engine/lanes.hpp"

namespace quarnel::random {
namespace {

// Multiplication by a^kLanes modulo m: every lane kLanes steps on.
ComponentJump componentJump(std::int32_t multiplier, std::int32_t modulus) {
  const auto m = static_cast<std::uint32_t>(modulus);
  const std::uint32_t factor = powMod(static_cast<std::uint32_t>(multiplier), kLanes, m);
  return {m, factor, shoupQuotient(factor, m)};
}

}  // namespace

LaneStart laneStart(StdGen g) {
  LaneStart start{};
  for (std::size_t i = 0; i < kLanes; ++i) {
    g = next(g).gen;
    start.s1[i] = static_cast<std::uint32_t>(g.s1);
    start.s2[i] = static_cast<std::uint32_t>(g.s2);
  }
  start.jump1 = componentJump(kMultiplier1, kModulus1);
  start.jump2 = componentJump(kMultiplier2, kModulus2);
  return start;
}

}  // namespace quarnel::random
