#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "random/draw.hpp"
#include "random/engine/batch_draws.hpp"
#include "random/engine/expansion.hpp"
#include "random/std_gen.hpp"

namespace quarnel::random {

// The draws of a run cut into blocks of kBlockDraws. Each block is made on
// its own from the state at its start, so blocks can be made in any order and
// on any processor and still come out the same.
inline constexpr std::size_t kBlockDraws = 65536;
// The most bytes of a block (every draw a pair), and the room a block's
// making needs below its end.
inline constexpr std::size_t kBlockBytes = 2 * kBlockDraws;
inline constexpr std::size_t kBlockRoom = kBlockBytes + kExpansionSlack;

// The state `count` strides of a fixed number of steps after a start, in a
// few multiplications: both components are multiplicative, so n steps
// multiply a seed by a^n mod m, and a^(stride · count) is the product of
// a^(stride · 2^k) over the bits k of count.
class StrideJumps {
 public:
  explicit StrideJumps(std::uint64_t stride);
  StdGen after(StdGen g, std::uint64_t count) const;

 private:
  std::array<std::uint32_t, 64> powers1_;
  std::array<std::uint32_t, 64> powers2_;
};

class DrawBlocks {
 public:
  // For a plan of one or two steps per draw (size ≥ 2), the run's draws
  // starting at state g.
  DrawBlocks(const DrawPlan& plan, StdGen g, Kernels kernels);

  // Writes the bytes of block `index` below `end`, in reverse draw order as
  // DrawStream holds them, and returns where they begin; `end` needs
  // kBlockRoom bytes below it.
  char* make(std::uint64_t index, char* end) const;
  // The state after the run's first `draws` draws.
  StdGen after(std::uint64_t draws) const;

 private:
  BatchDraws draws_;
  StdGen start_;
  StrideJumps blocks_;
};

}  // namespace quarnel::random
