// The library's grid: the program's line sources, fed with a state the
// caller gives and writing into the caller's buffer or sink.
#include <climits>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "base/interrupt.hpp"
#include "io/out_stream.hpp"
#include "library/caller_output.hpp"
#include "library/failures.hpp"
#include "main/counts.hpp"
#include "main/lines/drawing_threads.hpp"
#include "main/lines/draws.hpp"
#include "main/lines/line_sources.hpp"
#include "quarnel/quarnel.hpp"
#include "random/engine/blocks.hpp"
#include "random/engine/kernels.hpp"

namespace quarnel {
namespace {

// A width as the program takes it: beyond what any allocation can hold, the
// line is refused with its size.
LineWidth columnsWidth(std::size_t columns) {
  if (columns > PTRDIFF_MAX) return {SIZE_MAX, columns};
  return {columns, 0};
}

// The line's memory, refused by an exception.
std::unique_ptr<char[]> lineMemoryOrThrow(const LineWidth& width) {
  if (width.refused != 0) library::throwOutOfMemory(width.refused);
  std::unique_ptr<char[]> line(new (std::nothrow) char[width.columns]);
  if (!line) library::throwOutOfMemory(width.columns);
  return line;
}

// Drawing threads where the caller asks for them and they can serve.
std::unique_ptr<DrawingThreads> threadsFor(const DrawStart& start, int threads) {
  if (threads < 1 || start.plan.steps > 2 || start.plan.size == 1) return nullptr;
  return DrawingThreads::start(random::DrawBlocks(start.plan, start.gen, random::bestKernels()),
                               UINT64_MAX, threads);
}

// The source of the grid, in the order of the program's first draw: the
// freq's syntax and whether it can be built, the line's memory, then freq's
// value and the plan. The state replaces the clocks.
template <class ReadFreq>
std::unique_ptr<LineSource> gridSource(const LineWidth& width, ReadFreq readFreq, State start,
                                       int threads) {
  const random::StdGen gen{start.first(), start.second()};
  if (width.refused == 0 && width.columns < 2)
    return drawlessSource(lineMemoryOrThrow(width), width.columns, gen);
  const FirstDraw first{gen, readFreq()};
  std::unique_ptr<char[]> line = lineMemoryOrThrow(width);
  DrawStart drawStart = planDrawing(first);
  std::unique_ptr<DrawingThreads> drawing = threadsFor(drawStart, threads);
  return drawingSource(std::move(line), width.columns, std::move(drawStart), std::move(drawing));
}

}  // namespace

struct Grid::Impl {
  explicit Impl(GridOptions options) : output(std::move(options.stop)), out(output, "<grid>") {}

  template <class ReadWidth, class ReadFreq>
  void start(ReadWidth readWidth, ReadFreq readFreq, State state, int threads) {
    library::translated([&] {
      const StopScope scope(output.stop());
      const LineWidth lineWidth = readWidth();
      source = gridSource(lineWidth, readFreq, state, threads);
      width = lineWidth.columns;
    });
  }

  // The next `count` lines into the output's target of the moment.
  void lines(std::uint64_t count) {
    library::translated([&] {
      const StopScope scope(output.stop());
      source->writeLines(out, count);
      out.hFlush();
    });
  }

  library::CallerOutput output;
  io::OutStream out;
  std::size_t width = 0;
  std::unique_ptr<LineSource> source;
};

Grid::Grid(std::size_t width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return columnsWidth(width); }, [&] { return library::readBuildable(freq); },
               start, options.threads);
}

Grid::Grid(std::size_t width, std::int64_t freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return columnsWidth(width); },
               [&] {
                 return args::Scaled{library::integerOf(freq), 0};
               },
               start, options.threads);
}

Grid::Grid(std::string_view width, std::string_view freq, State start, GridOptions options)
    : impl_(std::make_unique<Impl>(options)) {
  impl_->start([&] { return lineWidth(readCount(width, "width")); },
               [&] { return library::readBuildable(freq); }, start, options.threads);
}

Grid::~Grid() = default;
Grid::Grid(Grid&&) noexcept = default;
Grid& Grid::operator=(Grid&&) noexcept = default;

std::size_t Grid::width() const noexcept {
  return impl_->width;
}

std::uint64_t Grid::fill(std::span<char> out) {
  const std::uint64_t count = out.size() / lineSize();
  impl_->output.intoBuffer(out);
  impl_->lines(count);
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
  impl_->output.intoSink(sink, context);
  impl_->lines(count);
}

State Grid::state() const {
  const random::StdGen g = impl_->source->state();
  return State::fromComponents(g.s1, g.s2);
}

}  // namespace quarnel
