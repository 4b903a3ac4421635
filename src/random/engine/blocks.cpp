#include "random/engine/blocks.hpp"

#include "random/engine/lanes.hpp"

namespace quarnel::random {
namespace {

// The moduli are constants here, so the compiler divides by multiplying.
template <std::uint32_t kModulus>
std::uint32_t mulMod(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::uint32_t>(std::uint64_t{a} * b % kModulus);
}

template <std::uint32_t kModulus>
std::array<std::uint32_t, 64> stridePowers(std::uint32_t multiplier, std::uint64_t stride) {
  std::array<std::uint32_t, 64> powers{};
  // The multiplier's order divides m − 1, so the exponent may be reduced.
  powers[0] = powMod(multiplier, stride % (kModulus - 1), kModulus);
  for (std::size_t k = 1; k < powers.size(); ++k)
    powers[k] = mulMod<kModulus>(powers[k - 1], powers[k - 1]);
  return powers;
}

template <std::uint32_t kModulus>
std::uint32_t jumped(std::uint32_t s, const std::array<std::uint32_t, 64>& powers,
                     std::uint64_t count) {
  for (std::size_t k = 0; count != 0; ++k, count >>= 1)
    if (count & 1) s = mulMod<kModulus>(s, powers[k]);
  return s;
}

constexpr auto kM1 = static_cast<std::uint32_t>(kModulus1);
constexpr auto kM2 = static_cast<std::uint32_t>(kModulus2);

}  // namespace

StrideJumps::StrideJumps(std::uint64_t stride)
    : powers1_(stridePowers<kM1>(kMultiplier1, stride)),
      powers2_(stridePowers<kM2>(kMultiplier2, stride)) {}

StdGen StrideJumps::after(StdGen g, std::uint64_t count) const {
  return {
      static_cast<std::int32_t>(jumped<kM1>(static_cast<std::uint32_t>(g.s1), powers1_, count)),
      static_cast<std::int32_t>(jumped<kM2>(static_cast<std::uint32_t>(g.s2), powers2_, count))};
}

DrawBlocks::DrawBlocks(const DrawPlan& plan, StdGen g, Kernels kernels)
    : draws_(plan, kernels), start_(g), blocks_(kBlockDraws * plan.steps) {}

char* DrawBlocks::make(std::uint64_t index, char* end) const {
  LaneStart lanes = laneStart(blocks_.after(start_, index));
  return draws_.bytes(lanes, end, kBlockDraws / 32);
}

StdGen DrawBlocks::after(std::uint64_t draws) const {
  return advance(start_, draws * draws_.steps());
}

}  // namespace quarnel::random
