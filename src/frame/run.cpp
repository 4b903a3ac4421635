#include "frame/run.hpp"

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

#include "frame/processors.hpp"
#include "grid/counts.hpp"
#include "grid/first_draw.hpp"
#include "grid/grid_lines.hpp"
#include "grid/producer_rule.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel {

void run(const std::vector<std::string_view>& args, io::LazyOutStream& out) {
  if (args.size() < 3) {
    out.get().print(kUsage);
    return;
  }
  LineCount height(readCount(args[1], "height"));
  // Width is converted with the first line, so not at all for no lines.
  if (height.isZero()) return;
  const LineWidth width = lineWidth(readCount(args[0], "width"));
  GridLines lines = [&] {
    if (!takesDraws(width)) return GridLines::undrawn(width, random::StdGen{});
    // The first draw: it seeds the shared generator from the clocks; then
    // freq's syntax, whether its value can be built at all, the line's
    // memory, freq's value and the plan of the draws (startDrawing, which
    // the library's grids share); then how many threads draw, the
    // processors read only where threads would pay.
    const random::StdGen start = random::theStdGen().get();
    DrawingStart drawing = startDrawing(width, args[2]);
    const LineBudget budget = height.budget();
    const int spareThreads =
        threadsWouldPay(width.columns, drawing.plan, budget) ? usableProcessors() - 1 : 0;
    return GridLines(width.columns, std::move(drawing), start, budget, spareThreads);
  }();
  // Counting down in a machine word's worth at a time.
  while (const std::uint64_t some = height.take(ULONG_MAX)) lines.write(out.get(), some);
}

}  // namespace quarnel
