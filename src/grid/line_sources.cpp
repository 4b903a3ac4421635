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

// Every route of a line into the output: whole lines in place while the
// output has room for them, and, where it has none, one line made in the
// line's own memory and handed over. A Maker makes 1 to n lines at `at`,
// each followed by its newline, and returns how many (lines), or one line
// without its newline and returns where it is (line).
template <class Maker>
void writeLines(io::LineOutput& out, std::size_t width, Maker& maker, std::uint64_t count) {
  while (count != 0) {
    const io::LineOutput::Room room = out.lineRoom(width);
    if (room.lines == 0) {
      out.handOverLine(maker.line(width), width);
      --count;
      continue;
    }
    const std::size_t most = room.lines < count ? room.lines : static_cast<std::size_t>(count);
    const std::size_t done = maker.lines(room.at, width, most);
    out.commitLines(done, width);
    count -= done;
  }
}

// Lines that never vary: width 0 or 1 (no draws), or freq 1, where every
// draw gives 0 and a line is all pairs after a bar for an odd width. Those
// draws are not made at all: their outcome is known, and the state after
// them is a jump of `drawsPerLine` one-step draws a line from `start`.
class ConstantLines final : public LineSource {
 public:
  ConstantLines(std::unique_ptr<char[]> line, std::size_t width, random::StdGen start,
                std::uint64_t drawsPerLine)
      : line_(std::move(line)), width_(width), start_(start), drawsPerLine_(drawsPerLine) {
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
    // Short lines are copied many at a time, from copies of the line with
    // their newlines that fill up to a buffer's worth.
    patternLines_ = kPatternBytes / (width + 1);
    if (patternLines_ > 1) {
      pattern_.reset(new char[patternLines_ * (width + 1)]);
      for (std::size_t i = 0; i < patternLines_; ++i) {
        std::memcpy(pattern_.get() + i * (width + 1), line_.get(), width);
        pattern_[i * (width + 1) + width] = '\n';
      }
    }
  }
  // The lines written are counted, and the jump made only when the state is
  // asked for, which the program never does.
  void writeLines(io::LineOutput& out, std::uint64_t count) override {
    quarnel::writeLines(out, width_, *this, count);
    if (count > UINT64_MAX - written_) {
      start_ = random::advance(start_, drawsPerLine_, written_);
      written_ = 0;
    }
    written_ += count;
  }
  random::StdGen state() const override { return random::advance(start_, drawsPerLine_, written_); }

  std::size_t lines(char* at, std::size_t width, std::size_t n) const {
    if (patternLines_ <= 1) {
      std::memcpy(at, line_.get(), width);
      at[width] = '\n';
      return 1;
    }
    const std::size_t k = n < patternLines_ ? n : patternLines_;
    std::memcpy(at, pattern_.get(), k * (width + 1));
    return k;
  }
  const char* line(std::size_t) const { return line_.get(); }

 private:
  static constexpr std::size_t kPatternBytes = 8192;
  std::unique_ptr<char[]> line_;
  std::size_t width_;
  random::StdGen start_;  // the state after the lines before those counted
  std::uint64_t drawsPerLine_;
  std::uint64_t written_ = 0;
  std::size_t patternLines_;
  std::unique_ptr<char[]> pattern_;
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
  void writeLines(io::LineOutput& out, std::uint64_t count) override {
    quarnel::writeLines(out, width_, *this, count);
  }
  random::StdGen state() const override { return producer_.state(); }

  // Whole lines in a run, while the producer's bytes in hand hold them;
  // else one that spans a refill.
  std::size_t lines(char* at, std::size_t width, std::size_t n) {
    if (const std::size_t done = takeWholeLines(at, width, n, producer_)) return done;
    takeLine(at, width, producer_);
    at[width] = '\n';
    return 1;
  }
  const char* line(std::size_t width) {
    takeLine(line_.get(), width, producer_);
    return line_.get();
  }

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
  void writeLines(io::LineOutput& out, std::uint64_t count) override {
    quarnel::writeLines(out, width_, *this, count);
  }
  random::StdGen state() const override { return draws_.state(); }

  std::size_t lines(char* at, std::size_t width, std::size_t) {
    buildLine(at, width, draws_);
    at[width] = '\n';
    return 1;
  }
  const char* line(std::size_t width) {
    buildLine(line_.get(), width, draws_);
    return line_.get();
  }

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
