#pragma once
// The first draw's steps after the seed, in their order, for the program's
// run and the library's grids alike.
#include <cstddef>
#include <memory>
#include <string_view>

#include "args/scale.hpp"
#include "grid/counts.hpp"
#include "random/draw.hpp"

namespace quarnel {

// Whether lines of this width take draws: those of 0 or 1 columns never do,
// so for them freq is never converted and no state is ever read.
inline bool takesDraws(const LineWidth& width) {
  return width.refused != 0 || width.columns >= 2;
}

// The line's memory and the plan of the draws.
struct DrawingStart {
  std::unique_ptr<char[]> line;
  random::DrawPlan plan;
};

// For lines that take draws: freq's syntax, then whether its value can be
// built at all, then the line's memory, then freq's value and the plan of
// the draws. A line that cannot be held ends the work before that value,
// which may be long work, is built for nothing. A refusal of memory throws
// MemoryRefused.
DrawingStart startDrawing(const LineWidth& width, std::string_view freqText);
// The same from freq's literal, its syntax already read. `checkMemory`, when
// given, is asked for the memory that building freq's value and plan takes
// at its peak, after the line's memory and before the value: a product that
// leaves GMP's memory functions as they are refuses there what GMP could not.
using MemoryCheck = void (*)(std::size_t bytes);
DrawingStart startDrawing(const LineWidth& width, const args::Scaled& freq,
                          MemoryCheck checkMemory = nullptr);

}  // namespace quarnel
