#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/out_stream.hpp"

namespace quarnel {

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual void writeLines(io::OutStream& out, std::uint64_t count) = 0;
  // Leaves the shared generator at the state after the draws made so far.
  virtual void settle() {}
};

// The source for lines of `width` columns. For width 2 or more this is the
// run's first draw: it seeds the shared generator, converts freq and chooses
// how the draws are made.
std::unique_ptr<LineSource> chooseSource(std::size_t width, std::string_view freqText);

}  // namespace quarnel
