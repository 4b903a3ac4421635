#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/lazy_out_stream.hpp"
#include "main/draws.hpp"
#include "random/engine_stream.hpp"

namespace quarnel {

// Fills out[0, width) from its right end: a pair where a draw gives 0, a bar
// otherwise, and a bar without a draw for a single column left over. One
// draw at a time: the form every other line builder must agree with.
void buildLine(char* out, std::size_t width, Draws& draws);

// The same line, for width ≥ 2, from draws made ahead. The stream holds the
// line's bytes in order below its top; the line ends either with a pair
// whose first draw-order byte "<" is the line's second column, or, when that
// column ends a draw, with a bar that takes no draw.
void takeLine(char* out, std::size_t width, random::DrawStream& stream);

class LineSource;

// Builds and writes the lines of the grid. The first line converts width;
// the first draw seeds the shared generator, converts freq and chooses how
// the run's draws are made. Once done, the shared generator holds the state
// after every draw the lines used.
class LineWriter {
 public:
  LineWriter(std::string_view widthText, std::string_view freqText);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void writeLines(io::LazyOutStream& out, std::uint64_t count);

 private:
  std::string_view widthText_;
  std::string_view freqText_;
  std::unique_ptr<LineSource> source_;
};

}  // namespace quarnel
