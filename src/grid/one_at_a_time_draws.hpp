#pragma once
#include <utility>

#include "random/draw.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// A run's draws of [0, freq − 1], one at a time, by this plan from a state
// of their own, taken at the first draw (the shared cell is left there, as
// nothing reads it again).
class OneAtATimeDraws {
 public:
  OneAtATimeDraws(random::DrawPlan plan, random::StdGen start)
      : zero_(std::move(plan)), state_(start) {}
  // One draw: true when it gives 0, where the line gets a pair.
  bool pairNext() { return zero_(state_); }
  // The state after the draws so far.
  random::StdGen state() const { return state_; }

 private:
  random::ZeroDraw zero_;
  random::StdGen state_;
};

}  // namespace quarnel
