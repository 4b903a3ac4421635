#pragma once
#include <cstdint>

#include "random/engine/kernels.hpp"

namespace quarnel::random {

// The zero test of a one-step draw of a range of `size` values (2 to
// kBase − 1) whose value is 0 at accumulator residue `target`.
OneStepTest oneStepTest(std::uint32_t size, std::uint32_t target);

inline bool oneStepZero(const OneStepTest& t, std::uint32_t value) {
  const std::uint32_t y = (value + t.offset) * t.inverse;
  const std::uint32_t r = t.shift == 0 ? y : (y >> t.shift) | (y << (32 - t.shift));
  return r <= t.limit;
}

// The same for a two-step draw; size up to kBase² − 1.
TwoStepTest twoStepTest(std::uint64_t size, std::uint64_t target);

inline bool twoStepZero(const TwoStepTest& t, std::uint32_t x1, std::uint32_t x2) {
  constexpr std::uint64_t b = 2147483561;
  const std::uint64_t acc = (b + x1) * b + x2;
  const std::uint64_t y = (acc + t.addend) * t.inverse;
  const std::uint64_t r = t.shift == 0 ? y : (y >> t.shift) | (y << (64 - t.shift));
  return r <= t.limit;
}

}  // namespace quarnel::random
