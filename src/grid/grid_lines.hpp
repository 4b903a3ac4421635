#pragma once
// The generator of lines: what the program's run and the library's grids
// both are, from plain values, writing into the output each gives it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "grid/counts.hpp"
#include "grid/first_draw.hpp"
#include "grid/line_budget.hpp"
#include "io/line_output.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

class LineSource;

// The lines of one grid, one after another, and the generator state after
// the draws of those written so far. How they are made (which producer of
// draws, how many drawing threads) is chosen once, here.
class GridLines {
 public:
  // Lines of 0 or 1 columns, which take no draw: the state stays `start`.
  static GridLines undrawn(const LineWidth& width, random::StdGen start);
  // Lines of `width` ≥ 2 columns from the draws of `drawing`'s plan, in its
  // line memory, starting at state `start`: a run of `budget` lines, for
  // which the product could spare `spareThreads` drawing threads. The rule
  // of producer_rule.hpp takes as many of them as pay.
  GridLines(std::size_t width, DrawingStart drawing, random::StdGen start, LineBudget budget,
            int spareThreads);
  GridLines(GridLines&&) noexcept;
  GridLines& operator=(GridLines&&) noexcept;
  ~GridLines();

  // The next `count` lines, each followed by its newline, into `out`.
  void write(io::LineOutput& out, std::uint64_t count);
  // The state after the draws of the lines written so far, as drawing them
  // one at a time would have left it.
  random::StdGen state() const;

 private:
  explicit GridLines(std::unique_ptr<LineSource> source);
  std::unique_ptr<LineSource> source_;
};

}  // namespace quarnel
