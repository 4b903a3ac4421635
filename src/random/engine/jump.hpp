#pragma once
#include <cstdint>

#include "random/engine/kernels.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// Both components are multiplicative congruential generators, so the state
// n steps ahead is a^n · s mod m: any distance is a few multiplications away.
std::uint32_t powMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t modulus);

// The state after `steps` steps of next from g.
StdGen jump(StdGen g, std::uint64_t steps);

// The lanes of the batch kernels for the steps that follow g.
LaneStart laneStart(StdGen g);

}  // namespace quarnel::random
