#include "main/lines/take_line.hpp"

#include "base/interrupt.hpp"

namespace quarnel {
namespace {

template <class Stream>
void takeLineFrom(char* out, std::size_t width, Stream& stream) {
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

}  // namespace

void takeLine(char* out, std::size_t width, DrawStream& stream) {
  takeLineFrom(out, width, stream);
}

void takeLine(char* out, std::size_t width, RingStream& stream) {
  takeLineFrom(out, width, stream);
}

}  // namespace quarnel
