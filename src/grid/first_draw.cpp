/*
 * Takes freq from text or literal to a draw plan, refusing what cannot be had before the long
 * multiplication starts.
 */
#include "grid/first_draw.hpp"

#include <utility>

#include "args/read.hpp"
#include "base/interrupt.hpp"

namespace quarnel {

DrawingStart startDrawing(const LineWidth& width, std::string_view freqText) {
  return startDrawing(width, args::readScaled(freqText));
}

DrawingStart startDrawing(const LineWidth& width, const args::Scaled& freq,
                          MemoryCheck checkMemory) {
  // Comes before lineMemory, so when both would fail, freq's refusal is the one reported.
  args::refuseUnbuildable(freq);
  std::unique_ptr<char[]> line = lineMemory(width);
  if (checkMemory != nullptr) checkMemory(random::planBytes(args::bytesNeeded(freq)));
  random::DrawPlan plan = [&] {
    const PureWork pure;  // freq's value is built and let go of in here
    return random::planDraw(args::multiplyOut(freq));
  }();
  return {std::move(line), std::move(plan)};
}

}  // namespace quarnel
