// The library's grid: the generator's lines from a state the caller gives,
// made straight into the caller's memory, or handed to its sink through the
// program's output buffer.
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "args/read.hpp"
#include "args/scale.hpp"
#include "base/interrupt.hpp"
#include "grid/counts.hpp"
#include "grid/first_draw.hpp"
#include "grid/grid_lines.hpp"
#include "io/line_output.hpp"
#include "io/out_stream.hpp"
#include "library/caller_output.hpp"
#include "library/failures.hpp"
#include "library/memory_probe.hpp"
#include "library/off_thread.hpp"
#include "library/token_stop.hpp"
#include "quarnel/quarnel.hpp"
#include "random/draw.hpp"

namespace quarnel {
namespace {

// Texts and values from which one call of GMP can take long enough to keep
// a stop waiting: their conversions, and the draws of a freq as large, are
// done off the caller's thread (library/off_thread.hpp). Below them every
// piece of work between two looks at the stop is a few milliseconds at most.
constexpr std::size_t kLongText = std::size_t{1} << 16;
constexpr std::size_t kLongValue = std::size_t{1} << 17;

// Whether a value of this literal is built and drawn from by long work.
bool longValue(const args::Scaled& v) {
  return v.mantissa != 0 && args::bytesNeeded(v) > kLongValue;
}

// Whether freq's text is long, or its value long work; a look ahead that
// throws nothing, so that the conversions still fail in their order.
bool longFreq(std::string_view freq) {
  if (freq.size() > kLongText) return true;
  try {
    return longValue(args::readScaled(freq));
  } catch (const ErrorCall&) {
    return false;
  }
}

// A grid's lines and their width, shared with the work of a call left
// running off the caller's thread, and whether their draws are long work.
struct Lines {
  std::size_t width;
  std::shared_ptr<GridLines> lines;
  bool longDraws = false;
};

// The lines of the grid, by the steps of the program's first draw, with
// the state in place of the clocks' and up to `threads` drawing threads
// where they pay, as the program's rule takes them. A grid has no end, so
// its threads are never told one. Before GMP is asked for freq's value and
// plan, and for the draws' values, the memory they take at their peak is
// asked for (GMP's default memory functions would end the process when it
// cannot be had), after the line's memory, which the program asks for
// before them.

Lines gridLines(const LineWidth& width, const args::Scaled& freq, State start, int threads) {
  const random::StdGen gen{start.first(), start.second()};
  if (!takesDraws(width))
    return {width.columns, std::make_shared<GridLines>(GridLines::undrawn(width, gen))};
  DrawingStart drawing = startDrawing(width, freq, library::probeMemory);
  library::probeMemory(random::manyStepBytes(drawing.plan));
  return {width.columns,
          std::make_shared<GridLines>(width.columns, std::move(drawing), gen, LineBudget{true, 0},
                                      threads),
          longValue(freq)};
}

// The same with freq's text, read only where lines take draws.
Lines gridLines(const LineWidth& width, std::string_view freq, State start, int threads) {
  return gridLines(width, takesDraws(width) ? args::readScaled(freq) : args::Scaled{}, start,
                   threads);
}

}  // namespace

struct Grid::Impl {
  explicit Impl(GridOptions options)
      : token(options.stop), stop(std::move(options.stop)), out(sink, "<grid>") {}

  // Starts the grid from `make()`, which reads the width, then freq as the
  // program reads it (only where lines take draws): off the caller's thread
  // when `longStart` says that may be long work, as the writes are where
  // the lines say so of their draws.
  template <class Make>
  void start(Make make, bool longStart) {
    library::translated([&] {
      const StopCheckScope scope(stop);
      checkpoint();
      Lines made;
      if (longStart) {
        auto off = std::make_shared<Lines>();
        library::CallerMemory nowhere({});
        library::runOffThread(
            token, [off, make = std::move(make)](io::LineOutput&) { *off = make(); }, nowhere);
        made = std::move(*off);
      } else {
        made = make();
      }
      width = made.width;
      grid = std::move(made.lines);
      drawsOffThread = made.longDraws;
    });
  }

  // The next `count` lines into `to`, and then what `to` holds back.
  template <class Flush>
  void write(io::LineOutput& to, std::uint64_t count, Flush flush) {
    library::translated([&] {
      const StopCheckScope scope(stop);
      if (drawsOffThread) {
        library::runOffThread(
            token, [lines = grid, count](io::LineOutput& o) { lines->write(o, count); }, to);
      } else {
        grid->write(to, count);
      }
      flush();
    });
  }

  std::stop_token token;
  library::TokenStop stop;
  // Lines sent to a sink go through the program's output buffer, so that
  // the sink sees the program's hand-overs.
  library::CallerSink sink;
  io::OutStream out;
  std::size_t width = 0;
  // Shared with the work of a call that was left running off the caller's
  // thread when its stop came.
  std::shared_ptr<GridLines> grid;
  bool drawsOffThread = false;
  // A call is running (a sink calling back, or a second thread), or one
  // failed part-way and left the lines and the output where no call can go
  // on from.
  std::atomic<bool> busy = false;
  bool broken = false;
};

namespace {

// One call of a Grid's at a time, on a Grid that can take one: anything else
// is the caller's mistake, refused before anything is touched. A call that
// ends by an exception leaves the Grid broken.
template <class Impl>
class Call {
 public:
  explicit Call(Impl* impl) : impl_(impl) {
    if (impl == nullptr) throw std::logic_error("quarnel::Grid: used after it was moved from");
    if (impl->busy.exchange(true))
      throw std::logic_error(
          "quarnel::Grid: called while a call of it runs (from its sink, or another thread)");
    if (impl->broken) {
      impl->busy = false;
      throw std::logic_error("quarnel::Grid: used after a call of it ended by an exception");
    }
  }
  ~Call() {
    if (std::uncaught_exceptions() > unwinding_) impl_->broken = true;
    impl_->busy = false;
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  Impl* impl_;
  int unwinding_ = std::uncaught_exceptions();
};

}  // namespace

Grid::Grid(std::size_t width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start(
      [width, freq = std::string(freq), start, threads = options.threads] {
        const LineWidth w = lineWidth(width);
        return gridLines(w, freq, start, threads);
      },
      longFreq(freq));
}

Grid::Grid(std::size_t width, std::int64_t freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start(
      [width, freq, start, threads = options.threads] {
        return gridLines(lineWidth(width), args::Scaled{library::integerOf(freq), 0}, start,
                         threads);
      },
      false);
}

Grid::Grid(std::string_view width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start(
      [width = std::string(width), freq = std::string(freq), start, threads = options.threads] {
        const LineWidth w = lineWidth(readCount(width, "width"));
        return gridLines(w, freq, start, threads);
      },
      longFreq(freq) || width.size() > kLongText);
}

Grid::~Grid() = default;
Grid::Grid(Grid&&) noexcept = default;
Grid& Grid::operator=(Grid&&) noexcept = default;

std::size_t Grid::width() const noexcept {
  return impl_ ? impl_->width : 0;
}

std::uint64_t Grid::fill(std::span<char> out) {
  const Call call(impl_.get());
  const std::uint64_t count = out.size() / lineSize();
  library::CallerMemory memory(out);
  impl_->write(memory, count, [] {});
  return count;
}

std::string Grid::take(std::uint64_t count) {
  if (count > std::numeric_limits<std::size_t>::max() / lineSize())
    throw std::length_error("quarnel::Grid::take: more bytes than a string holds");
  const Call call(impl_.get());
  impl_->stop.checkpoint();  // before the string's memory is asked for
  std::string lines;
  lines.reserve(static_cast<std::size_t>(count) * lineSize());
  library::StringLines memory(lines, count);
  impl_->write(memory, count, [] {});
  return lines;
}

void Grid::send(std::uint64_t count, Sink sink, void* context) {
  const Call call(impl_.get());
  impl_->sink.to(sink, context);
  impl_->write(impl_->out, count, [&] { impl_->out.hFlush(); });
}

State Grid::state() const {
  const Call call(impl_.get());
  const random::StdGen g = impl_->grid->state();
  return State::fromComponents(g.s1, g.s2);
}

}  // namespace quarnel
