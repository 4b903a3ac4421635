#pragma once
#include <cstdint>

#include "random/draw.hpp"
#include "random/engine/kernels.hpp"

namespace quarnel::random {

// The zero test of a one-step draw of a range of `size` values (2 to
// kBase − 1) whose value is 0 at accumulator residue `target`.
OneStepTest oneStepTest(std::uint32_t size, std::uint32_t target);

// Whether d = 2^shift · odd divides u = value + offset, by multiplication
// instead of division. With inverse · odd ≡ 1 (mod 2^32), u ↦ rotr(u ·
// inverse, shift) is a bijection of the 32-bit words. A multiple u = d · k,
// k ≤ limit = ⌊(2^32 − 1) / d⌋, has u · inverse = 2^shift · k exactly, so
// it goes to k: the multiples alone take every value up to limit, and every
// other u lands above it.
inline bool oneStepZero(const OneStepTest& t, std::uint32_t value) {
  const std::uint32_t y = (value + t.offset) * t.inverse;
  const std::uint32_t r = t.shift == 0 ? y : (y >> t.shift) | (y << (32 - t.shift));
  return r <= t.limit;
}

// The same for a two-step draw; size up to kBase² − 1.
TwoStepTest twoStepTest(std::uint64_t size, std::uint64_t target);

// The same test as oneStepZero, modulo 2^64, on u = acc + addend.
inline bool twoStepZero(const TwoStepTest& t, std::uint32_t x1, std::uint32_t x2) {
  const std::uint64_t y = (twoStepAccumulator(x1, x2) + t.addend) * t.inverse;
  const std::uint64_t r = t.shift == 0 ? y : (y >> t.shift) | (y << (64 - t.shift));
  return r <= t.limit;
}

}  // namespace quarnel::random
