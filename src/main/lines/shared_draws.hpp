#pragma once
#include "random/draw.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// The run's draws of [0, freq − 1] from the shared generator, one at a time,
// once drawing has started with this plan; every draw leaves the shared cell
// at its new state.
class SharedDraws {
 public:
  explicit SharedDraws(random::DrawPlan plan) : zero_(std::move(plan)) {}
  // One draw: true when it gives 0, where the line gets a pair.
  bool pairNext();

 private:
  random::ZeroDraw zero_;
};

}  // namespace quarnel
