#include "main/run.hpp"

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

#include "main/counts.hpp"
#include "main/first_draw.hpp"
#include "main/lines/line_sources.hpp"
#include "main/lines/producer_rule.hpp"
#include "main/processors.hpp"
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
  std::unique_ptr<LineSource> lines;
  if (!takesDraws(width)) {
    lines = undrawnLines(lineMemory(width), width.columns, random::StdGen{});
  } else {
    // The first draw: it seeds the shared generator from the clocks; then
    // freq's syntax, whether its value can be built at all, the line's
    // memory, freq's value and the plan of the draws (startDrawing, which
    // the library's grids share); then how many threads draw.
    const random::StdGen start = random::theStdGen().get();
    DrawingStart drawing = startDrawing(width, args[2]);
    const LineBudget budget = height.budget();
    const int drawingThreads = threadsWouldPay(width.columns, drawing.plan, budget)
                                   ? drawingThreadCount(usableProcessors(), drawing.plan)
                                   : 0;
    lines = drawnLines(std::move(drawing.line), width.columns, std::move(drawing.plan), start,
                       budget, drawingThreads);
  }
  // Counting down in a machine word's worth at a time.
  while (const std::uint64_t some = height.take(ULONG_MAX)) lines->writeLines(out.get(), some);
}

}  // namespace quarnel
