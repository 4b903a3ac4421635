#pragma once
#include <cstddef>
#include <cstdint>

#include "random/draw.hpp"
#include "random/engine/batch_kernel.hpp"
#include "random/engine/expansion.hpp"
#include "random/jumps.hpp"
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

class BlockMaker {
 public:
  // For a plan of one or two steps per draw (size ≥ 2), the run's draws
  // starting at state g.
  BlockMaker(const DrawPlan& plan, StdGen g, Kernels kernels);

  // Writes the bytes of block `index` below `end`, in reverse draw order as
  // a draw producer holds them, and returns where they begin; `end` needs
  // kBlockRoom bytes below it.
  char* make(std::uint64_t index, char* end) const;
  // The state after the run's first `draws` draws (the library hands it out).
  StdGen after(std::uint64_t draws) const;
  // The state of a producer that has made `blocks` blocks and still holds
  // the bytes [bottom, top) of the last: each byte left in hand is one draw
  // not yet taken, but for the ">" of a pair.
  StdGen stateAt(std::uint64_t blocks, const char* bottom, const char* top) const;

 private:
  BatchKernel kernel_;
  StdGen start_;
  StrideJumps blockJumps_;
};

}  // namespace quarnel::random
