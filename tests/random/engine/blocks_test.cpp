// Blocks of draws start from states computed by jumps of whole strides; the
// bytes of consecutive blocks are the run's draws in order, whatever order
// the blocks are made in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "random/draw.hpp"
#include "random/engine/blocks.hpp"
#include "random/engine/engine_cases.hpp"
#include "random/engine/lanes.hpp"
#include "random/states.hpp"

namespace quarnel::random {
namespace {

using namespace random::test;

TEST(StrideJumps, EqualTheJumpOfTheWholeDistance) {
  for (const std::uint64_t stride : {std::uint64_t{1}, std::uint64_t{65536}, std::uint64_t{131072},
                                     std::uint64_t{2147483562} * 3})
    for (const StdGen g : states())
      for (const std::uint64_t count :
           {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
            std::uint64_t{1000003}, std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
        // stride · count may pass 2^64; each component's jump is taken
        // modulo its multiplier's order, which divides m − 1.
        const auto reduced = [&](std::uint64_t order) {
          return stride % order * (count % order) % order;
        };
        const StdGen want{advance({g.s1, 1}, reduced(kModulus1 - 1)).s1,
                          advance({1, g.s2}, reduced(kModulus2 - 1)).s2};
        EXPECT_EQ(StrideJumps(stride).after(g, count), want) << stride << " x " << count;
      }
}

TEST(DrawBlocks, BlocksMadeInAnyOrderFollowOneAnother) {
  const StdGen start{1813953913, 6325};
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : {"3", "-5", "2147483561"}) {
      SCOPED_TRACE(std::string(k.name) + " freq " + freq);
      const DrawPlan plan = planDraw(mpz_class(freq));
      const DrawBlocks blocks(plan, start, k);
      auto room = std::make_unique<char[]>(kBlockRoom);
      char* const end = room.get() + kBlockRoom;
      std::string made[3];  // made as blocks 2, 0 and 1
      for (const std::uint64_t index : {2, 0, 1}) made[index].assign(blocks.make(index, end), end);
      // The same draws from one run of the kernels from the start.
      const BatchDraws draws(plan, k);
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
TEST(DrawBlocks, EachBlockStartsWhereTheDrawsBeforeItLeaveTheGenerator) {
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : {"3", "-5", "2147483561", "-4611685644765240718"}) {
      const DrawPlan plan = planDraw(mpz_class(freq));
      for (const std::uint64_t index : {1, 2, 17}) {
        SCOPED_TRACE(std::string(k.name) + " freq " + freq + " block " + std::to_string(index));
        const std::uint64_t zeroAt = index * kBlockDraws + 45;
        const StdGen start =
            plan.steps == 1 ? StdGen{1813953913, 6325} : twoStepStart(plan, plan.target, zeroAt);
        auto room = std::make_unique<char[]>(kBlockRoom);
        char* const end = room.get() + kBlockRoom;
        const std::string made(DrawBlocks(plan, start, k).make(index, end), end);
        LaneStart lanes = laneStart(advance(start, index * kBlockDraws * plan.steps));
        EXPECT_EQ(made, std::string(BatchDraws(plan, k).bytes(lanes, end, kBlockDraws / 32), end));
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
