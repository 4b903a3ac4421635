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
  const StdGen start = kPinnedState;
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

// Block `index` starts where the generator stands after index · kBlockDraws
// draws, that is index · kBlockDraws · steps steps: its bytes are those of
// the kernels from that state and those of the draws one at a time. A
// two-step draw gives 0 once in 2^31 draws, so for those plans the start is
// chosen to give one inside the block, which a block started anywhere else
// would not show.
TEST(BlockMaker, EachBlockStartsWhereTheDrawsBeforeItLeaveTheGenerator) {
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : {"3", "-5", "2147483561", "-4611685644765240718"}) {
      const DrawPlan plan = planDraw(mpz_class(freq));
      for (const std::uint64_t index : {1, 2, 17}) {
        SCOPED_TRACE(std::string(k.name) + " freq " + freq + " block " + std::to_string(index));
        const std::uint64_t zeroAt = index * kBlockDraws + 45;
        const StdGen start =
            plan.steps == 1 ? kPinnedState : twoStepStart(plan, plan.target, zeroAt);
        auto room = std::make_unique<char[]>(kBlockRoom);
        char* const end = room.get() + kBlockRoom;
        const std::string made(BlockMaker(plan, start, k).make(index, end), end);
        LaneStart lanes = laneStart(advance(start, index * kBlockDraws * plan.steps));
        EXPECT_EQ(made, std::string(BatchKernel(plan, k).bytes(lanes, end, kBlockDraws / 32), end));
        // The same from the draws one at a time, in reverse draw order.
        ZeroDraw draw(plan);
        StdGen g = start;
        for (std::uint64_t i = 0; i < index * kBlockDraws; ++i) draw(g);
        std::string want;
        for (std::uint64_t i = 0; i < kBlockDraws; ++i) want += draw(g) ? "<>" : "|";
        EXPECT_EQ(made, std::string(want.rbegin(), want.rend()));
        EXPECT_NE(made.find("><"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel::random
