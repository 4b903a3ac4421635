#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/out_stream.hpp"
#include "main/counts.hpp"
#include "main/lines/drawing_threads.hpp"
#include "main/lines/draws.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// How the lines of a run are made, chosen at its first line.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual void writeLines(io::OutStream& out, std::uint64_t count) = 0;
  // The generator state after the draws of the lines written so far, as
  // drawing them one at a time would have left it. The program never needs
  // it; the library hands it out.
  virtual random::StdGen state() const = 0;
};

// Lines of `width` < 2 columns, in `line` (memory of width bytes): no draw
// is made, so the state stays `gen`.
std::unique_ptr<LineSource> drawlessSource(std::unique_ptr<char[]> line, std::size_t width,
                                           random::StdGen gen);

// Lines of `width` ≥ 2 columns, in `line`, from draws by `start`'s plan from
// its state: made ahead by `threads` when given (for draws of one or two
// steps), else in this thread.
std::unique_ptr<LineSource> drawingSource(std::unique_ptr<char[]> line, std::size_t width,
                                          DrawStart start, std::unique_ptr<DrawingThreads> threads);

// The source for a run of `lines` lines (UINT64_MAX: that many or more) of
// `width` columns. For width 2 or more this is the run's first draw: it seeds
// the shared generator, converts freq and chooses how the draws are made. The
// line's memory is asked for once freq is known to be valid, and before its
// value is built.
std::unique_ptr<LineSource> chooseSource(const LineWidth& width, std::string_view freqText,
                                         std::uint64_t lines);

}  // namespace quarnel
