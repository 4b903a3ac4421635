#include "main/lines.hpp"

#include <cstring>

#include "main/counts.hpp"
#include "main/interrupt.hpp"
#include "random/engine_jump.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel {

void buildLine(char* out, std::size_t width, Draws& draws) {
  std::size_t k = width;
  while (k >= 2) {
    if ((k & 0xFFFF) < 2) checkpoint();  // a very long line is long work
    if (draws.pairNext()) {
      out[k - 2] = '>';
      out[k - 1] = '<';
      k -= 2;
    } else {
      out[--k] = '|';
    }
  }
  if (k == 1) out[0] = '|';
}

namespace {

// A copy of a line's worth of bytes. Lines of one width follow each other,
// so the size class below is always predicted; within a class two moves of a
// fixed size, from the head and from the tail, cover every length (they
// overlap in the middle). A call of the library's memcpy with a variable size
// would cost as much as the copy itself.
template <std::size_t kMove>
inline void headAndTail(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, kMove);
  std::memcpy(to + n - kMove, from + n - kMove, kMove);
}

// n ≥ 2.
inline void copyBytes(char* to, const char* from, std::size_t n) {
  if (n > 128) {
    std::memcpy(to, from, n);
  } else if (n > 64) {
    headAndTail<64>(to, from, n);
  } else if (n > 32) {
    headAndTail<32>(to, from, n);
  } else if (n > 16) {
    headAndTail<16>(to, from, n);
  } else if (n >= 8) {
    headAndTail<8>(to, from, n);
  } else if (n >= 4) {
    headAndTail<4>(to, from, n);
  } else {
    headAndTail<2>(to, from, n);
  }
}

// The line when the stream holds all of its k ≥ 2 columns' bytes, the
// common case; false, with nothing taken, when it does not. The line's draws
// end either with a pair in its first two columns, or after its second
// column, and then the first is a bar that takes no draw. Either way the k
// bytes below the top fill out[1, k); so all k are copied and the first
// column set by arithmetic ('>' or '|'), without a branch on the outcome,
// which is as good as random.
[[gnu::always_inline]] inline bool takeWholeLine(char* out, std::size_t k,
                                                 random::DrawStream& stream) {
  if (stream.available() < k) return false;
  const char* top = stream.top();
  const auto pairFirst = static_cast<int>(top[1 - static_cast<std::ptrdiff_t>(k)] == '<');
  copyBytes(out, top - k, k);
  out[0] = static_cast<char>('|' - pairFirst * ('|' - '>'));
  stream.consume(k - 1 + static_cast<std::size_t>(pairFirst));
  return true;
}

}  // namespace

void takeLine(char* out, std::size_t width, random::DrawStream& stream) {
  std::size_t k = width;  // columns still to fill, out[0, k)
  while (k >= 2) {
    if (takeWholeLine(out, k, stream)) return;
    // Whole draws, and more are needed after them.
    const std::size_t available = stream.available();
    std::memcpy(out + (k - available), stream.top() - available, available);
    k -= available;
    stream.consume(available);
    checkpoint();  // a long line is long work
    stream.refill();
  }
  if (k == 1) out[0] = '|';
}

// How the lines of a run are made, chosen at its first line.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual void writeLines(io::OutStream& out, std::uint64_t count) = 0;
  // Leaves the shared generator at the state after the draws made so far.
  virtual void settle() {}
};

namespace {

// Lines that never vary: width 0 or 1 (no draws), or freq 1, where every
// draw gives 0 and a line is all pairs after a bar for an odd width.
class ConstantLines final : public LineSource {
 public:
  ConstantLines(std::unique_ptr<char[]> line, std::size_t width, std::uint64_t drawsPerLine,
                random::StdGen start)
      : line_(std::move(line)), width_(width), drawsPerLine_(drawsPerLine), start_(start) {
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
    // Wraps only after 2^64 draws, centuries of output.
    draws_ += count * drawsPerLine_;
  }
  void settle() override {
    if (drawsPerLine_ != 0) random::theStdGen().set(random::jump(start_, draws_));
  }

 private:
  std::unique_ptr<char[]> line_;
  std::size_t width_;
  std::uint64_t drawsPerLine_;
  random::StdGen start_;
  std::uint64_t draws_ = 0;
};

// Lines from one- or two-step draws made ahead in batches.
class StreamLines final : public LineSource {
 public:
  StreamLines(std::unique_ptr<char[]> line, std::size_t width, const DrawStart& start)
      : width_(width),
        line_(std::move(line)),
        stream_(start.plan, start.gen, random::bestKernels()) {}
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
  void settle() override { random::theStdGen().set(stream_.state()); }

 private:
  std::size_t width_;
  std::unique_ptr<char[]> line_;
  random::DrawStream stream_;
};

// Lines from draws of three or more steps, one draw at a time: each draw is
// long work of its own, and the shared generator follows every draw.
class PerDrawLines final : public LineSource {
 public:
  PerDrawLines(std::unique_ptr<char[]> line, std::size_t width, random::DrawPlan plan)
      : width_(width), line_(std::move(line)), draws_(std::move(plan)) {}
  void writeLines(io::OutStream& out, std::uint64_t count) override {
    for (; count != 0; --count) {
      buildLine(line_.get(), width_, draws_);
      out.putStrLn({line_.get(), width_});
    }
  }

 private:
  std::size_t width_;
  std::unique_ptr<char[]> line_;
  Draws draws_;
};

std::unique_ptr<LineSource> chooseSource(std::size_t width, std::string_view freqText) {
  // The line is held whole in memory, asked for before anything is drawn.
  std::unique_ptr<char[]> line(new char[width]);
  if (width < 2)
    return std::make_unique<ConstantLines>(std::move(line), width, 0, random::StdGen{});
  DrawStart start = startDrawing(freqText);
  if (start.plan.steps == 1 && start.plan.size == 1)
    return std::make_unique<ConstantLines>(std::move(line), width, width / 2, start.gen);
  if (start.plan.steps <= 2) return std::make_unique<StreamLines>(std::move(line), width, start);
  return std::make_unique<PerDrawLines>(std::move(line), width, std::move(start.plan));
}

}  // namespace

LineWriter::LineWriter(std::string_view widthText, std::string_view freqText)
    : widthText_(widthText), freqText_(freqText) {}

LineWriter::~LineWriter() {
  if (source_) source_->settle();
}

void LineWriter::writeLines(io::LazyOutStream& out, std::uint64_t count) {
  if (count == 0) return;
  if (!source_) source_ = chooseSource(widthInMemory(readCount(widthText_, "width")), freqText_);
  source_->writeLines(out.get(), count);
}

}  // namespace quarnel
