// The lines made from batches of draws against the one-draw-at-a-time
// builder: the same lines and the same generator state, on every kernel set
// this processor can run and for every class of draw the kernels take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/build_line.hpp"
#include "grid/one_at_a_time_draws.hpp"
#include "grid/take_line.hpp"
#include "random/draw.hpp"
#include "random/engine/blocks.hpp"
#include "random/engine/engine_cases.hpp"
#include "random/producers/batch_producer.hpp"
#include "random/producers/drawing_threads.hpp"
#include "random/producers/threaded_producer.hpp"

namespace quarnel {
namespace {

using namespace random;
using namespace random::test;

// The widths of a long sequence of lines: short ones of every width, so that
// the line ends fall at every position within a block, and some that span a
// block or several.
std::vector<std::size_t> lineWidths() {
  std::vector<std::size_t> widths;
  for (std::size_t i = 0; i < 3000; ++i) widths.push_back(2 + (i * 37) % 151);
  for (const std::size_t w :
       {kBlockDraws - 1, kBlockDraws, kBlockDraws + 1, std::size_t{2}, std::size_t{3},
        2 * kBlockDraws - 1, std::size_t{70001}, std::size_t{5}})
    widths.push_back(w);
  return widths;
}

// Lines of the given widths from a producer of draws from `start`, against
// the builder that draws one at a time, with the states compared every
// `stateEvery` lines and after the last.
template <class Producer>
void expectOneDrawAtATime(Producer& producer, const DrawPlan& plan, StdGen start,
                          const std::vector<std::size_t>& widths, std::size_t stateEvery) {
  OneAtATimeDraws reference(plan, start);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    std::string fast(widths[i], '?'), slow(widths[i], '?');
    takeLine(fast.data(), fast.size(), producer);
    buildLine(slow.data(), slow.size(), reference);
    ASSERT_EQ(fast, slow) << "line " << i << " of width " << widths[i];
    if (i % stateEvery == 0 || i + 1 == widths.size()) {
      ASSERT_EQ(producer.state(), reference.state()) << "after line " << i;
    }
  }
}

TEST(EngineLines, SameLinesAndStatesAsOneDrawAtATime) {
  const std::vector<std::size_t> widths = lineWidths();
  for (const Kernels& k : kernelSets()) {
    for (const char* freq : kBatchFreqs) {
      for (const StdGen start : {StdGen{1, 1}, kPinnedState}) {
        SCOPED_TRACE(std::string(k.name) + " freq " + freq);
        const DrawPlan plan = planDraw(mpz_class(freq));
        BatchProducer producer(plan, start, k);
        ASSERT_NO_FATAL_FAILURE(expectOneDrawAtATime(producer, plan, start, widths, 97));
      }
    }
  }
}

// Runs of whole lines, as the program takes them into its buffer, against
// the same lines one at a time: every width up to past the widest that is
// copied by fixed moves, so each copy's class and its edges are met, over
// blocks enough for runs to end at every position within one. A freq of 2
// gives many pairs and 1000 almost none, so that lines end both ways.
TEST(EngineLines, RunsOfWholeLinesAreTheLinesOneAtATime) {
  for (const char* freq : {"2", "1000"}) {
    const DrawPlan plan = planDraw(mpz_class(freq));
    for (std::size_t w = 2; w <= 140; ++w) {
      SCOPED_TRACE("freq " + std::string(freq) + ", width " + std::to_string(w));
      BatchProducer runs(plan, kPinnedState, bestKernels());
      BatchProducer single(plan, kPinnedState, bestKernels());
      const std::size_t lines = 3 * kBlockDraws / w;
      std::string got(lines * (w + 1), '?'), want(lines * (w + 1), '?');
      for (std::size_t done = 0; done < lines;) {
        // Runs of 1 to 101 lines, as an output buffer's room gives them.
        const std::size_t most = std::min<std::size_t>(lines - done, 1 + done % 101);
        char* at = got.data() + done * (w + 1);
        std::size_t taken = takeWholeLines(at, w, most, runs);
        if (taken == 0) {
          takeLine(at, w, runs);
          at[w] = '\n';
          taken = 1;
        }
        done += taken;
      }
      for (std::size_t i = 0; i < lines; ++i) {
        takeLine(want.data() + i * (w + 1), w, single);
        want[i * (w + 1) + w] = '\n';
      }
      ASSERT_EQ(got, want);
      ASSERT_EQ(runs.state(), single.state());
    }
  }
}

// Blocks made by one thread or by several, claimed in whatever order the
// threads come: the same lines, with line ends at every position within a
// block and lines that span blocks.
TEST(RingLines, SameLinesAndStatesAsOneDrawAtATimeForAnyNumberOfThreads) {
  std::vector<std::size_t> widths = lineWidths();
  for (const std::size_t w : {65536u, 2u, 200003u, 3u, 131073u}) widths.push_back(w);
  const StdGen start = kPinnedState;
  for (const int threads : {1, 3}) {
    for (const char* freq : kBatchFreqs) {
      SCOPED_TRACE(std::to_string(threads) + " threads, freq " + freq);
      const DrawPlan plan = planDraw(mpz_class(freq));
      auto drawing =
          DrawingThreads::start(BlockMaker(plan, start, bestKernels()), ~std::uint64_t{0}, threads);
      ASSERT_TRUE(drawing);
      ASSERT_EQ(drawing->started(), threads);
      ThreadedProducer producer(std::move(drawing));
      ASSERT_NO_FATAL_FAILURE(expectOneDrawAtATime(producer, plan, start, widths, 997));
    }
  }
}

// A run's blocks end at its limit: the threads make none past it, and the
// main thread makes those itself at once (a run never needs them, but they
// are still the blocks of their numbers), whether the threads made the ones
// before or the main thread did.
TEST(RingLines, EveryBlockIsTheBlockOfItsNumberUpToTheLimitAndPast) {
  const DrawPlan plan = planDraw(mpz_class(3));
  const BlockMaker maker(plan, kPinnedState, bestKernels());
  std::vector<char> room(kBlockRoom);
  for (const int threads : {1, 3}) {
    for (const std::uint64_t limit : {1u, 5u, 40u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, limit " + std::to_string(limit));
      auto drawing = DrawingThreads::start(maker, limit, threads);
      ASSERT_TRUE(drawing);
      for (std::uint64_t i = 0; i < limit + 3; ++i) {
        const DrawingThreads::Block b = drawing->take(i);
        char* end = room.data() + room.size();
        const char* const bottom = maker.make(i, end);
        ASSERT_EQ(std::string(b.bottom, b.top), std::string(bottom, static_cast<const char*>(end)))
            << "block " << i;
        drawing->giveBack(i);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
