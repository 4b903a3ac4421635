#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "io/lazy_out_stream.hpp"
#include "main/draws.hpp"

namespace quarnel {

// Fills out[0, width) from its right end: a pair where a draw gives 0, a bar
// otherwise, and a bar without a draw for a single column left over.
void buildLine(char* out, std::size_t width, Draws& draws);

// Builds and writes the lines of the grid, one at a time.
class LineWriter {
 public:
  LineWriter(std::string_view widthText, std::string_view freqText)
      : widthText_(widthText), draws_(freqText) {}
  // The first line converts width.
  void writeLine(io::LazyOutStream& out);

 private:
  std::string_view widthText_;
  std::optional<std::size_t> width_;
  std::unique_ptr<char[]> line_;
  Draws draws_;
};

}  // namespace quarnel
