#include "main/lines.hpp"

#include "main/counts.hpp"
#include "main/interrupt.hpp"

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

void LineWriter::writeLine(io::LazyOutStream& out) {
  if (!width_) {
    width_ = widthInMemory(readCount(widthText_, "width"));
    line_.reset(new char[*width_]);
  }
  buildLine(line_.get(), *width_, draws_);
  out.get().putStrLn({line_.get(), *width_});
}

}  // namespace quarnel
