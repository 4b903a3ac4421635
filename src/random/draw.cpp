#include "random/draw.hpp"

#include <bit>
#include <cstdint>

#include "base/interrupt.hpp"
#include "random/range.hpp"

namespace quarnel::random {

// The plan, the powers and a draw of many steps are pure work on values of
// the size of freq: an interrupt may end them at once.
DrawPlan planDraw(const mpz_class& freq) {
  const PureWork pure;
  mpz_class low = freq - 1, high = 0;
  if (low > high) swap(low, high);
  mpz_class size = high - low + 1;
  const std::size_t steps = iLogBase(mpz_class(kBase), size);
  mpz_class target = -low;
  return {std::move(low), std::move(size), steps, std::move(target)};
}

std::size_t planBytes(std::size_t freqBytes) {
  constexpr std::size_t kTimes = 6;
  return freqBytes > SIZE_MAX / kTimes ? SIZE_MAX : kTimes * freqBytes;
}

std::size_t manyStepBytes(const DrawPlan& plan) {
  if (plan.steps <= 2) return 0;
  constexpr std::size_t kTimes = 8;  // 2 + 1 + 3, and GMP's scratch on top
  const std::size_t size = mpz_size(plan.size.get_mpz_t()) * sizeof(mp_limb_t) + sizeof(mp_limb_t);
  return size > SIZE_MAX / kTimes ? SIZE_MAX : kTimes * size;
}

ZeroDraw::ZeroDraw(DrawPlan plan) : plan_(std::move(plan)) {
  if (plan_.steps <= 2) {
    size64_ = mpz_get_ui(plan_.size.get_mpz_t());
    target64_ = mpz_get_ui(plan_.target.get_mpz_t());
    return;
  }
  const PureWork pure;
  digits_.resize(plan_.steps + 1);
  powers_.emplace_back(kBase);
  while ((std::size_t{1} << powers_.size()) <= digits_.size())
    powers_.push_back(powers_.back() * powers_.back());
}

bool ZeroDraw::operator()(StdGen& g) {
  if (plan_.steps == 1) {  // the reference of the one-step kernels
    const Step s = next(g);
    g = s.gen;
    return oneStepAccumulator(static_cast<std::uint32_t>(s.value)) % size64_ == target64_;
  }
  if (plan_.steps == 2) {  // the reference of the two-step kernels
    const Step s1 = next(g);
    const Step s2 = next(s1.gen);
    g = s2.gen;
    return twoStepAccumulator(static_cast<std::uint32_t>(s1.value),
                              static_cast<std::uint32_t>(s2.value)) %
               size64_ ==
           target64_;
  }
  return manySteps(g);
}

bool ZeroDraw::manySteps(StdGen& g) {
  const PureWork pure;
  digits_[0] = 1;  // acc starts at 1, so it is the leading digit
  for (std::size_t i = 1; i < digits_.size(); ++i) {
    const Step s = next(g);
    g = s.gen;
    digits_[i] = static_cast<std::uint32_t>(s.value);
  }
  const mpz_class acc = fromDigits(digits_.data(), digits_.size(), powers_);
  mpz_class r;
  mpz_fdiv_r(r.get_mpz_t(), acc.get_mpz_t(), plan_.size.get_mpz_t());
  return r == plan_.target;
}

mpz_class fromDigits(const std::uint32_t* digits, std::size_t count,
                     const std::vector<mpz_class>& powers) {
  if (count <= 32) {
    mpz_class v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      v *= static_cast<unsigned long>(kBase);
      v += static_cast<unsigned long>(digits[i]);
    }
    return v;
  }
  // The low part is the largest power of two of digits below count, so its
  // weight is one of the precomputed powers.
  const int j = std::bit_width(count - 1) - 1;
  const std::size_t low = std::size_t{1} << j;
  mpz_class high = fromDigits(digits, count - low, powers);
  high *= powers[static_cast<std::size_t>(j)];
  high += fromDigits(digits + (count - low), low, powers);
  return high;
}

}  // namespace quarnel::random
