#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/out_stream.hpp"
#include "main/counts.hpp"

namespace quarnel {

// How the lines of a run are made, chosen at its first line.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual void writeLines(io::OutStream& out, std::uint64_t count) = 0;
};

// The source for a run of `lines` lines (UINT64_MAX: that many or more) of
// `width` columns. For width 2 or more this is the run's first draw: it seeds
// the shared generator, converts freq and chooses how the draws are made. The
// line's memory is asked for once freq is known to be valid, and before its
// value is built.
std::unique_ptr<LineSource> chooseSource(const LineWidth& width, std::string_view freqText,
                                         std::uint64_t lines);

}  // namespace quarnel
