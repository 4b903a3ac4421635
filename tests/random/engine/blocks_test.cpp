// The bytes of consecutive blocks are the run's draws in order, whatever
// order the blocks are made in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "random/draw.hpp"
#include "random/engine/blocks.hpp"
#include "random/engine/engine_cases.hpp"
#include "random/engine/lanes.hpp"

namespace quarnel::random {
namespace {

using namespace random::test;

TEST(BlockMaker, BlocksMadeInAnyOrderFollowOneAnother) {
  const StdGen start{1813953913, 6325};
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : {"3", "-5", "2147483561"}) {
      SCOPED_TRACE(std::string(k.name) + " freq " + freq);
      const DrawPlan plan = planDraw(mpz_class(freq));
      const BlockMaker blocks(plan, start, k);
      auto room = std::make_unique<char[]>(kBlockRoom);
      char* const end = room.get() + kBlockRoom;
      std::string made[3];  // made as blocks 2, 0 and 1
      for (const std::uint64_t index : {2, 0, 1}) made[index].assign(blocks.make(index, end), end);
      // The same draws from one run of the kernels from the start.
      const BatchKernel draws(plan, k);
      LaneStart lanes = laneStart(start);
      for (const std::string& block : made)
        EXPECT_EQ(block, std::string(draws.bytes(lanes, end, kBlockDraws / 32), end));
      EXPECT_EQ(blocks.after(0), start);
      EXPECT_EQ(blocks.after(3 * kBlockDraws), advance(start, 3 * kBlockDraws * plan.steps));
    }
  }
}

}  // namespace
}  // namespace quarnel::random
