#include "random/engine/divisor.hpp"

#include <bit>

namespace quarnel::random {
namespace {

// The inverse of an odd number modulo 2^64 (or 2^32, from its low half):
// Newton's iteration doubles the number of correct low bits each time.
constexpr std::uint64_t oddInverse(std::uint64_t odd) {
  std::uint64_t x = odd;  // correct to 3 bits: odd · odd ≡ 1 (mod 8)
  for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
  return x;
}
static_assert(oddInverse(3) * 3 == 1 && oddInverse(kBase - 2) * (kBase - 2) == 1 &&
                  oddInverse(UINT64_MAX) * UINT64_MAX == 1,
              "five iterations reach all 64 bits");

}  // namespace

OneStepTest oneStepTest(std::uint32_t size, std::uint32_t target) {
  const auto shift = static_cast<std::uint32_t>(std::countr_zero(size));
  const std::uint32_t addend = (size - target) % size;
  constexpr auto kLast = static_cast<std::uint32_t>(kFold);  // the largest step value
  OneStepTest t{static_cast<std::uint32_t>(kBase) + addend,
                static_cast<std::uint32_t>(oddInverse(size >> shift)),
                shift,
                UINT32_MAX / size,
                kFold % size == 0,
                0,
                {}};
  // The step values that give 0, from the first one, x ≡ −(kBase + addend).
  const std::uint64_t first = size - (std::uint64_t{t.offset} % size);
  std::uint32_t zeros[2] = {};
  for (std::uint64_t x = first; x <= kLast && t.multiples < 3; x += size) {
    if (t.multiples < 2) zeros[t.multiples] = static_cast<std::uint32_t>(x);
    ++t.multiples;
  }
  if (t.multiples == 1) zeros[1] = zeros[0];
  for (int i = 0; i < 2; ++i) {
    t.differences[2 * i] = zeros[i];
    t.differences[2 * i + 1] = zeros[i] - kLast;
  }
  return t;
}

TwoStepTest twoStepTest(std::uint64_t size, std::uint64_t target) {
  const auto shift = static_cast<std::uint32_t>(std::countr_zero(size));
  return {(size - target) % size, oddInverse(size >> shift), shift, UINT64_MAX / size};
}

}  // namespace quarnel::random
