#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "random/std_gen.hpp"

namespace quarnel::random {

// The draw of [0, freq − 1] (bounds exchanged when freq ≤ 0), reduced to
// what the grid needs to know: whether it gives 0. The value is
// low + acc mod size, so it is 0 exactly when acc mod size == −low.
struct DrawPlan {
  mpz_class low;      // min(0, freq − 1)
  mpz_class size;     // number of values in the range, at least 1
  std::size_t steps;  // generator steps per draw: iLogBase(kBase, size)
  mpz_class target;   // −low, in [0, size)
};

DrawPlan planDraw(const mpz_class& freq);

// The memory that planning a draw takes at its peak for a freq that takes
// `freqBytes`: freq itself, the plan's three values of its size, and the
// power and the temporaries of iLogBase, two more. SIZE_MAX when that would
// not fit in a word.
std::size_t planBytes(std::size_t freqBytes);

// The memory that draws of many steps by this plan take at their peak, 0
// for draws of one or two: the powers of kBase (together about twice the
// size's bytes), the digits (as many bytes as the size's, near enough), the
// accumulator and the temporaries of its division (about three times).
// SIZE_MAX when that would not fit in a word.
std::size_t manyStepBytes(const DrawPlan& plan);

// acc of a one- or two-step draw in a machine word: kBase + x < 2^32, and
// (kBase + x1) · kBase + x2 < 2^63, as step values are at most kBase + 1.
constexpr std::uint64_t oneStepAccumulator(std::uint32_t x) {
  return static_cast<std::uint64_t>(kBase) + x;
}
constexpr std::uint64_t twoStepAccumulator(std::uint32_t x1, std::uint32_t x2) {
  return oneStepAccumulator(x1) * static_cast<std::uint64_t>(kBase) + x2;
}
static_assert(oneStepAccumulator(kFold) < (std::uint64_t{1} << 32) &&
                  twoStepAccumulator(kFold, kFold) < (std::uint64_t{1} << 63),
              "one- and two-step accumulators fit their words");

// One draw by a plan: advances g by plan.steps steps and tells whether the
// drawn value is 0. Exact for every plan, in machine arithmetic wherever the
// range allows it. The program makes draws of one or two steps in batches
// (src/random/engine); here they are drawn one at a time, the reference the
// batch kernels are tested against.
class ZeroDraw {
 public:
  explicit ZeroDraw(DrawPlan plan);
  bool operator()(StdGen& g);
  const DrawPlan& plan() const { return plan_; }

 private:
  bool manySteps(StdGen& g);

  DrawPlan plan_;
  std::uint64_t size64_ = 0;  // size and target, when they fit in 64 bits
  std::uint64_t target64_ = 0;
  std::vector<mpz_class> powers_;  // kBase^(2^j), for many-step draws
  std::vector<std::uint32_t> digits_;
};

// acc of a many-step draw from its base-kBase digits, most significant first,
// with powers[j] = kBase^(2^j). Splits in halves so that the work is a few
// large multiplications instead of one small one per digit.
mpz_class fromDigits(const std::uint32_t* digits, std::size_t count,
                     const std::vector<mpz_class>& powers);

}  // namespace quarnel::random
