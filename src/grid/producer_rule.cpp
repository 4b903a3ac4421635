#include "grid/producer_rule.hpp"

#include "random/engine/blocks.hpp"
#include "random/producers/drawing_threads.hpp"

namespace quarnel {
namespace {

// Below this many columns a run is over before threads would pay for their
// start.
constexpr std::uint64_t kThreadedColumns = std::uint64_t{1} << 22;

// The main thread, which assembles and writes every line, is the bound of a
// run of one-step draws once about four threads make its blocks: more of
// them only take processors (and memory bandwidth) from it. Two-step draws
// take about four times as long to make, so more threads still pay there.
constexpr int kOneStepThreads = 4;

// a · b, or the largest value where that does not fit.
std::uint64_t saturatedProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t p;
  return __builtin_mul_overflow(a, b, &p) ? UINT64_MAX : p;
}

std::uint64_t linesOf(LineBudget budget) {
  return budget.unbounded ? UINT64_MAX : budget.count;
}

}  // namespace

bool outcomeKnown(const random::DrawPlan& plan) {
  return plan.steps == 1 && plan.size == 1;
}

bool drawnAhead(const random::DrawPlan& plan) {
  return plan.steps <= 2;
}

bool threadsWouldPay(std::size_t width, const random::DrawPlan& plan, LineBudget budget) {
  return !outcomeKnown(plan) && drawnAhead(plan) &&
         saturatedProduct(width, linesOf(budget)) >= kThreadedColumns;
}

int cappedThreads(int spare, const random::DrawPlan& plan) {
  const int cap = plan.steps == 1 ? kOneStepThreads : random::DrawingThreads::kMaxThreads;
  return spare < 0 ? 0 : spare < cap ? spare : cap;
}

int drawingThreadCount(int processors, const random::DrawPlan& plan) {
  // One processor is the main thread's.
  return cappedThreads(processors > 1 ? processors - 1 : 0, plan);
}

std::uint64_t blockLimit(std::size_t width, LineBudget budget) {
  // A line of w columns takes at most w − 1 draws (bars to its last column).
  const std::uint64_t draws = saturatedProduct(width - 1, linesOf(budget));
  return budget.unbounded || draws == UINT64_MAX ? UINT64_MAX : draws / random::kBlockDraws + 1;
}

}  // namespace quarnel
