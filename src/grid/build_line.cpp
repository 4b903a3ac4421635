#include "grid/build_line.hpp"

#include "base/interrupt.hpp"

namespace quarnel {

void buildLine(char* out, std::size_t width, OneAtATimeDraws& draws) {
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

}  // namespace quarnel
