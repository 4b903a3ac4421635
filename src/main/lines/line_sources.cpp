#include "main/lines/line_sources.hpp"

#include <cstring>

#include "base/interrupt.hpp"
#include "main/lines/build_line.hpp"
#include "main/lines/draws.hpp"
#include "main/lines/ring_stream.hpp"
#include "main/lines/take_line.hpp"

namespace quarnel {
namespace {

// Lines that never vary: width 0 or 1 (no draws), or freq 1, where every
// draw gives 0 and a line is all pairs after a bar for an odd width. Those
// draws are not made at all: their outcome is known, and nothing reads the
// shared generator after them.
class ConstantLines final : public LineSource {
 public:
  // `drawsPerLine` one-step draws of a line, from `gen` on.
  ConstantLines(std::unique_ptr<char[]> line, std::size_t width, random::StdGen gen,
                std::uint64_t drawsPerLine)
      : line_(std::move(line)), width_(width), state_(gen), drawsPerLine_(drawsPerLine) {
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

// Lines from one- or two-step draws made ahead, in batches here or in blocks
// by drawing threads. The stream draws from its own copy of the generator
// state, taken at the first draw; the shared cell is left there, as nothing
// reads it again.
template <class Stream>
class StreamLines final : public LineSource {
 public:
  StreamLines(std::unique_ptr<char[]> line, std::size_t width, Stream stream)
      : width_(width), line_(std::move(line)), stream_(std::move(stream)) {}
  void writeLines(io::OutStream& out, std::uint64_t count) override {
    const std::size_t w = width_;
    for (; count != 0; --count) {
      if (char* slot = out.lineSlot(w)) {  // straight into the output buffer
        if (!takeWholeLine(slot, w, stream_)) takeLine(slot, w, stream_);
        out.commitLine(w);
      } else {
        takeLine(line_.get(), w, stream_);
        out.putStrLn({line_.get(), w});
      }
    }
  }
  random::StdGen state() const override { return stream_.state(); }

 private:
  std::size_t width_;
  std::unique_ptr<char[]> line_;
  Stream stream_;
};

// Lines from draws of three or more steps, one draw at a time: each draw is
// long work of its own. They draw from their own state, taken at the first
// draw; the shared cell is left there, as nothing reads it again.
class PerDrawLines final : public LineSource {
 public:
  PerDrawLines(std::unique_ptr<char[]> line, std::size_t width, DrawStart start)
      : width_(width), line_(std::move(line)), draws_(std::move(start.plan), start.gen) {}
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
  Draws draws_;
};

}  // namespace

std::unique_ptr<LineSource> drawlessSource(std::unique_ptr<char[]> line, std::size_t width,
                                           random::StdGen gen) {
  return std::make_unique<ConstantLines>(std::move(line), width, gen, 0);
}

std::unique_ptr<LineSource> drawingSource(std::unique_ptr<char[]> line, std::size_t width,
                                          DrawStart start,
                                          std::unique_ptr<DrawingThreads> threads) {
  // freq 1: every draw gives 0, a pair for each two columns.
  if (start.plan.steps == 1 && start.plan.size == 1)
    return std::make_unique<ConstantLines>(std::move(line), width, start.gen, width / 2);
  if (start.plan.steps <= 2) {
    if (threads)
      return std::make_unique<StreamLines<RingStream>>(std::move(line), width,
                                                       RingStream(std::move(threads)));
    return std::make_unique<StreamLines<DrawStream>>(
        std::move(line), width, DrawStream(start.plan, start.gen, random::bestKernels()));
  }
  return std::make_unique<PerDrawLines>(std::move(line), width, std::move(start));
}

std::unique_ptr<LineSource> chooseSource(const LineWidth& lineWidth, std::string_view freqText,
                                         std::uint64_t lines) {
  // No draw is made, so no state is ever read.
  if (lineWidth.refused == 0 && lineWidth.columns < 2)
    return drawlessSource(lineMemory(lineWidth), lineWidth.columns, random::StdGen{});
  const FirstDraw first = startDrawing(freqText);
  // A line that cannot be held ends the run before the value of freq, which
  // may be long work, is built for nothing.
  std::unique_ptr<char[]> line = lineMemory(lineWidth);
  const std::size_t width = lineWidth.columns;
  DrawStart start = planDrawing(first);
  std::unique_ptr<DrawingThreads> threads;
  if (start.plan.steps <= 2 && start.plan.size != 1)
    threads = drawingThreadsFor(start, width, lines);
  return drawingSource(std::move(line), width, std::move(start), std::move(threads));
}

}  // namespace quarnel
