#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "grid/line_budget.hpp"
#include "io/line_output.hpp"
#include "random/draw.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// How the lines of a run are made, chosen once, at its first line.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next `count` lines.
  virtual void writeLines(io::LineOutput& out, std::uint64_t count) = 0;
  // The generator state after the draws of the lines written so far, as
  // drawing them one at a time would have left it. The program never needs
  // it; the library hands it out.
  virtual random::StdGen state() const = 0;
};

// Lines of 0 or 1 columns, which take no draw, in `line`, the memory of one;
// the state stays `start`.
std::unique_ptr<LineSource> undrawnLines(std::unique_ptr<char[]> line, std::size_t width,
                                         random::StdGen start);

// Lines of `width` ≥ 2 columns in `line`, the memory of one, from draws by
// `plan` that start at generator state `start`: a run of
// `budget` lines, for which up to `spareThreads` threads could draw. The
// producer of the draws and its threads are chosen here, by the rule of
// producer_rule.hpp.
std::unique_ptr<LineSource> drawnLines(std::unique_ptr<char[]> line, std::size_t width,
                                       random::DrawPlan plan, random::StdGen start,
                                       LineBudget budget, int spareThreads);

}  // namespace quarnel
