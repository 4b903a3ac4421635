/*
 * Puts off choosing a source until lines are wanted, then keeps it for later calls, whatever their
 * counts.
 */
#include "main/lines/line_writer.hpp"

namespace quarnel {

LineWriter::LineWriter(LineWidth width, std::string_view freqText)
    : width_(width), freqText_(freqText) {}

void LineWriter::writeLines(io::LazyOutStream& out, std::uint64_t count) {
  if (count == 0) return;
  if (!source_) source_ = chooseSource(width_, freqText_, count);
  source_->writeLines(out.get(), count);
}

}  // namespace quarnel
