#pragma once
// Generator states for the tests of everything that steps the generator.
#include <cstdint>
#include <random>
#include <vector>

#include "random/std_gen.hpp"

namespace quarnel::random::test {

// The state that the pinned clocks (kSeconds and kCpuMicros, in
// support/launch.hpp) seed the generator with: seed 13582500000000.
inline constexpr StdGen kPinnedState{1813953913, 6325};

// Valid states spread over both components' ranges, the extremes included.
inline std::vector<StdGen> states() {
  std::vector<StdGen> out = {{1, 1}, {2147483562, 2147483398}, {1, 2147483398}, {2147483562, 1}};
  std::mt19937 rng(20240611);
  for (int i = 0; i < 6; ++i)
    out.push_back({static_cast<std::int32_t>(1 + rng() % 2147483562),
                   static_cast<std::int32_t>(1 + rng() % 2147483398)});
  return out;
}

inline StdGen stepped(StdGen g, std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) g = next(g).gen;
  return g;
}

}  // namespace quarnel::random::test
