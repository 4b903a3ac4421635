// The library's grid: the generator's lines from a state the caller gives,
// made straight into the caller's memory, or handed to its sink through the
// program's output buffer.
#include <climits>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/interrupt.hpp"
#include "grid/counts.hpp"
#include "grid/first_draw.hpp"
#include "grid/grid_lines.hpp"
#include "io/line_output.hpp"
#include "io/out_stream.hpp"
#include "library/caller_output.hpp"
#include "library/failures.hpp"
#include "library/token_stop.hpp"
#include "quarnel/quarnel.hpp"

namespace quarnel {
namespace {

// The lines of the grid, by the steps of the program's first draw, with
// the state in place of the clocks' and up to `threads` drawing threads
// where they pay, as the program's rule takes them. A grid has no end, so
// its threads are never told one.
template <class Freq>
GridLines gridLines(const LineWidth& width, const Freq& freq, State start, int threads) {
  const random::StdGen gen{start.first(), start.second()};
  if (!takesDraws(width)) return GridLines::undrawn(width, gen);
  return GridLines(width.columns, startDrawing(width, freq), gen, LineBudget{true, 0}, threads);
}

}  // namespace

struct Grid::Impl {
  explicit Impl(GridOptions options) : stop(std::move(options.stop)), out(sink, "<grid>") {}

  // `freq` is its text or its literal; the text is read only where lines
  // take draws, as the program reads it.
  template <class ReadWidth, class Freq>
  void start(ReadWidth readWidth, const Freq& freq, State state, int threads) {
    library::translated([&] {
      const StopCheckScope scope(stop);
      const LineWidth lineWidth = readWidth();
      grid.emplace(gridLines(lineWidth, freq, state, threads));
      width = lineWidth.columns;
    });
  }

  // The next `count` lines into `to`, and then what `to` holds back.
  template <class Flush>
  void write(io::LineOutput& to, std::uint64_t count, Flush flush) {
    library::translated([&] {
      const StopCheckScope scope(stop);
      grid->write(to, count);
      flush();
    });
  }

  library::TokenStop stop;
  // Lines sent to a sink go through the program's output buffer, so that
  // the sink sees the program's hand-overs.
  library::CallerSink sink;
  io::OutStream out;
  std::size_t width = 0;
  std::optional<GridLines> grid;
};

Grid::Grid(std::size_t width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return lineWidth(width); }, freq, start, options.threads);
}

Grid::Grid(std::size_t width, std::int64_t freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return lineWidth(width); }, args::Scaled{library::integerOf(freq), 0}, start,
               options.threads);
}

Grid::Grid(std::string_view width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return lineWidth(readCount(width, "width")); }, freq, start, options.threads);
}

Grid::~Grid() = default;
Grid::Grid(Grid&&) noexcept = default;
Grid& Grid::operator=(Grid&&) noexcept = default;

std::size_t Grid::width() const noexcept {
  return impl_->width;
}

std::uint64_t Grid::fill(std::span<char> out) {
  const std::uint64_t count = out.size() / lineSize();
  library::CallerMemory memory(out);
  impl_->write(memory, count, [] {});
  return count;
}

std::string Grid::take(std::uint64_t count) {
  if (count > std::numeric_limits<std::size_t>::max() / lineSize())
    throw std::length_error("quarnel::Grid::take: more bytes than a string holds");
  std::string lines(static_cast<std::size_t>(count) * lineSize(), '\0');
  fill(lines);
  return lines;
}

void Grid::send(std::uint64_t count, Sink sink, void* context) {
  impl_->sink.to(sink, context);
  impl_->write(impl_->out, count, [&] { impl_->out.hFlush(); });
}

State Grid::state() const {
  const random::StdGen g = impl_->grid->state();
  return State::fromComponents(g.s1, g.s2);
}

}  // namespace quarnel
