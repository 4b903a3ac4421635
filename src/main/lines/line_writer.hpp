#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/lazy_out_stream.hpp"
#include "main/counts.hpp"
#include "main/lines/line_sources.hpp"

namespace quarnel {

// Builds and writes the lines of the grid, `width` columns each (a line
// that cannot be held ends the run only once freq has been converted). The
// first line's first draw seeds the shared generator, converts freq and
// chooses how the run's draws are made.
class LineWriter {
 public:
  LineWriter(LineWidth width, std::string_view freqText);

  // The next `count` lines. The first call's count is the whole run's, or
  // UINT64_MAX for a run of that many lines or more.
  void writeLines(io::LazyOutStream& out, std::uint64_t count);

 private:
  LineWidth width_;
  std::string_view freqText_;
  std::unique_ptr<LineSource> source_;
};

}  // namespace quarnel
