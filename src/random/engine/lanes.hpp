#pragma once
#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The lanes of the batch kernels for the steps that follow g.
LaneStart laneStart(StdGen g);

}  // namespace quarnel::random
