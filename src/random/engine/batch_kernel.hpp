#pragma once
#include <cstddef>

#include "random/draw.hpp"
#include "random/engine/kernels.hpp"

namespace quarnel::random {

// The batch kernel of a plan of one- or two-step draws: the zero test
// worked out once, and the kernel of the plan's step count.
class BatchKernel {
 public:
  // For a plan of one or two steps per draw (size ≥ 2).
  BatchKernel(const DrawPlan& plan, Kernels kernels);

  std::size_t steps() const { return steps_; }
  // The bytes of words · 32 draws from the lanes, appended below `bottom`
  // as Kernels::oneStepBytes does; returns the new bottom.
  char* bytes(LaneStart& lanes, char* bottom, std::size_t words) const {
    return steps_ == 1 ? kernels_.oneStepBytes(lanes, one_, bottom, words)
                       : kernels_.twoStepBytes(lanes, two_, bottom, words);
  }

 private:
  std::size_t steps_;
  Kernels kernels_;
  OneStepTest one_{};
  TwoStepTest two_{};
};

}  // namespace quarnel::random
