#include "main/run.hpp"

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

#include "args/read.hpp"
#include "args/scale.hpp"
#include "base/interrupt.hpp"
#include "main/counts.hpp"
#include "main/lines/line_sources.hpp"
#include "main/lines/producer_rule.hpp"
#include "main/processors.hpp"
#include "random/draw.hpp"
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
  if (width.refused == 0 && width.columns < 2) {
    // No line takes a draw: freq is never converted, the clocks never read.
    lines = undrawnLines(lineMemory(width), width.columns);
  } else {
    // The first draw: it seeds the shared generator from the clocks, then
    // converts freq, first its syntax and whether its value can be built at
    // all. A line that cannot be held ends the run before that value, which
    // may be long work, is built for nothing; then the plan of the draws.
    const random::StdGen start = random::theStdGen().get();
    args::Scaled freq = args::readScaled(args[2]);
    args::refuseUnbuildable(freq);
    std::unique_ptr<char[]> line = lineMemory(width);
    random::DrawPlan plan = [&] {
      const PureWork pure;  // freq's value is built and let go of in here
      return random::planDraw(args::multiplyOut(freq));
    }();
    const LineBudget budget = height.budget();
    const int drawingThreads = threadsWouldPay(width.columns, plan, budget)
                                   ? drawingThreadCount(usableProcessors(), plan)
                                   : 0;
    lines =
        drawnLines(std::move(line), width.columns, std::move(plan), start, budget, drawingThreads);
  }
  // Counting down in a machine word's worth at a time.
  while (const std::uint64_t some = height.take(ULONG_MAX)) lines->writeLines(out.get(), some);
}

}  // namespace quarnel
