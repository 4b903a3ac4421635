#pragma once
// The first draw's steps after the seed, in their order, for the program's
// run and the library's grid alike: they differ only in how a refusal ends.
#include <cstddef>
#include <memory>
#include <utility>

#include "args/scale.hpp"
#include "base/interrupt.hpp"
#include "main/counts.hpp"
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

// For lines that take draws: freq's literal, read by `readFreq()` (its
// syntax), then whether its value can be built at all (if not,
// `refuse(bytes)`, which does not return), then the line's memory from
// `allocate(width)`, then freq's value and the plan of the draws. A line that
// cannot be held ends the run before that value, which may be long work, is
// built for nothing.
template <class ReadFreq, class Refuse, class Allocate>
DrawingStart startDrawing(const LineWidth& width, ReadFreq readFreq, Refuse refuse,
                          Allocate allocate) {
  const args::Scaled freq = readFreq();
  if (!args::buildable(freq)) refuse(args::bytesNeeded(freq));
  std::unique_ptr<char[]> line = allocate(width);
  random::DrawPlan plan = [&] {
    const PureWork pure;  // freq's value is built and let go of in here
    return random::planDraw(args::multiplyOut(freq));
  }();
  return {std::move(line), std::move(plan)};
}

}  // namespace quarnel
