#include "grid/line_sources.hpp"

#include <cstring>

#include "base/interrupt.hpp"
#include "grid/build_line.hpp"
#include "grid/one_at_a_time_draws.hpp"
#include "grid/producer_rule.hpp"
#include "grid/take_line.hpp"
#include "random/engine/blocks.hpp"
#include "random/jumps.hpp"
#include "random/producers/batch_producer.hpp"
#include "random/producers/drawing_threads.hpp"
#include "random/producers/threaded_producer.hpp"

namespace quarnel {
namespace {

// Lines that never vary: width 0 or 1 (no draws), or freq 1, where every
// draw gives 0 and a line is all pairs after a bar for an odd width. Those
// draws are not made at all: their outcome is known, and the state after
// them is a jump of `drawsPerLine` one-step draws a line from `start`.
class ConstantLines final : public LineSource {
 public:
  ConstantLines(std::unique_ptr<char[]> line, std::size_t width, random::StdGen start,
                std::uint64_t drawsPerLine)
      : line_(std::move(line)), width_(width), state_(start), drawsPerLine_(drawsPerLine) {
    char* pairs = line_.get() + width % 2;
    if (width % 2) line_[0] = '|';
    // One block of pairs, then copies of it: a long line is long work, so
    // the flag is looked at between blocks.
    constexpr std::size_t kBlock = 1 << 15;
    const std::size_t length = width - width % 2;
    const std::size_t first = length < kBlock ? length : kBlock;
    for (std::size_t i = 0; i < first; i += 2) {
      pairs[i] = '>';
      pairs[i + 1] = '<';
    }
    for (std::size_t done = first; done < length; done += kBlock) {
      checkpoint();
      std::memcpy(pairs + done, pairs, length - done < kBlock ? length - done : kBlock);
    }
  }
  void writeLines(io::OutStream& out, std::uint64_t count) override {
    out.putStrLnRepeated({line_.get(), width_}, count);
    state_ = random::advance(state_, drawsPerLine_, count);
  }
  random::StdGen state() const override { return state_; }

 private:
  std::unique_ptr<char[]> line_;
  std::size_t width_;
  random::StdGen state_;
  std::uint64_t drawsPerLine_;
};

// Lines from one- or two-step draws made ahead by a producer, in batches here
// or in blocks by drawing threads. The producer draws from its own copy of
// the generator state, taken at the first draw; the shared cell is left
// there, as nothing reads it again.
template <random::DrawProducer Producer>
class ProducedLines final : public LineSource {
 public:
  ProducedLines(std::unique_ptr<char[]> line, std::size_t width, Producer producer)
      : width_(width), line_(std::move(line)), producer_(std::move(producer)) {}
  void writeLines(io::OutStream& out, std::uint64_t count) override {
    const std::size_t w = width_;
    while (count != 0) {
      // Whole lines in a run, while the output buffer and the producer's
      // bytes in hand both hold them.
      const io::OutStream::LineRoom room = out.lineRoom(w);
      const std::size_t fit = room.lines < count ? room.lines : static_cast<std::size_t>(count);
      if (const std::size_t done = takeWholeLines(room.at, w, fit, producer_)) {
        out.appendLines(done * (w + 1));
        count -= done;
        continue;
      }
      // A line that spans a refill, or meets the end of the buffer.
      if (char* slot = out.lineSlot(w)) {
        takeLine(slot, w, producer_);
        out.commitLine(w);
      } else {
        takeLine(line_.get(), w, producer_);
        out.putStrLn({line_.get(), w});
      }
      --count;
    }
  }
  random::StdGen state() const override { return producer_.state(); }

 private:
  std::size_t width_;
  std::unique_ptr<char[]> line_;
  Producer producer_;
};

// Lines from draws of three or more steps, one draw at a time: each draw is
// long work of its own.
class PerDrawLines final : public LineSource {
 public:
  PerDrawLines(std::unique_ptr<char[]> line, std::size_t width, random::DrawPlan plan,
               random::StdGen start)
      : width_(width), line_(std::move(line)), draws_(std::move(plan), start) {}
  void writeLines(io::OutStream& out, std::uint64_t count) override {
    for (; count != 0; --count) {
      buildLine(line_.get(), width_, draws_);
      out.putStrLn({line_.get(), width_});
    }
  }
  random::StdGen state() const override { return draws_.state(); }

 private:
  std::size_t width_;
  std::unique_ptr<char[]> line_;
  OneAtATimeDraws draws_;
};

}  // namespace

std::unique_ptr<LineSource> undrawnLines(std::unique_ptr<char[]> line, std::size_t width,
                                         random::StdGen start) {
  return std::make_unique<ConstantLines>(std::move(line), width, start, 0);
}

std::unique_ptr<LineSource> drawnLines(std::unique_ptr<char[]> line, std::size_t width,
                                       random::DrawPlan plan, random::StdGen start,
                                       LineBudget budget, int spareThreads) {
  // freq 1: every draw gives 0, a pair for each two columns.
  if (outcomeKnown(plan))
    return std::make_unique<ConstantLines>(std::move(line), width, start, width / 2);
  if (!drawnAhead(plan))
    return std::make_unique<PerDrawLines>(std::move(line), width, std::move(plan), start);
  const int drawingThreads =
      threadsWouldPay(width, plan, budget) ? cappedThreads(spareThreads, plan) : 0;
  if (drawingThreads > 0) {
    if (auto threads =
            random::DrawingThreads::start(random::BlockMaker(plan, start, random::bestKernels()),
                                          blockLimit(width, budget), drawingThreads))
      return std::make_unique<ProducedLines<random::ThreadedProducer>>(
          std::move(line), width, random::ThreadedProducer(std::move(threads)));
  }
  return std::make_unique<ProducedLines<random::BatchProducer>>(
      std::move(line), width, random::BatchProducer(plan, start, random::bestKernels()));
}

}  // namespace quarnel
