#pragma once
// Which draw producer a run's lines take their bytes from.
#include <cstddef>
#include <cstdint>

#include "grid/line_budget.hpp"
#include "random/draw.hpp"

namespace quarnel {

// Whether every draw of the plan gives 0 (freq 1): then the lines of width 2
// or more never vary, and their draws need not be made.
bool outcomeKnown(const random::DrawPlan& plan);

// Draws that a producer makes ahead: those of one or two steps. Longer
// draws are made one at a time from the shared generator.
bool drawnAhead(const random::DrawPlan& plan);

// Whether drawing threads would pay for a run of `width` ≥ 2 columns: for
// draws made ahead, whose outcome is not known, and a large enough output;
// below it the run is over before they would pay for their start.
bool threadsWouldPay(std::size_t width, const random::DrawPlan& plan, LineBudget budget);

// The drawing threads that pay for draws by this plan out of `spare` that
// could be had: more of them than the cap only take processors (and memory
// bandwidth) from the main thread.
int cappedThreads(int spare, const random::DrawPlan& plan);

// The drawing threads for a count of processors that the run may use: every
// one but the main thread's, up to where more of them stop paying for
// draws by this plan.
int drawingThreadCount(int processors, const random::DrawPlan& plan);

// The blocks a run of `width` ≥ 2 columns can take at most, UINT64_MAX for
// one without a bound: no block past that of its last draw is made.
std::uint64_t blockLimit(std::size_t width, LineBudget budget);

}  // namespace quarnel
