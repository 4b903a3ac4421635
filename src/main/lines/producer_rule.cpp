#include "main/lines/producer_rule.hpp"

#include "random/engine/blocks.hpp"

namespace quarnel {
namespace {

// Below this many columns a run is over before threads would pay for their
// start.
constexpr std::uint64_t kThreadedColumns = std::uint64_t{1} << 22;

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

int drawingThreadCount(int processors) {
  return processors > 1 ? processors - 1 : 0;
}

std::uint64_t blockLimit(std::size_t width, LineBudget budget) {
  // A line of w columns takes at most w − 1 draws (bars to its last column).
  const std::uint64_t draws = saturatedProduct(width - 1, linesOf(budget));
  return budget.unbounded || draws == UINT64_MAX ? UINT64_MAX : draws / random::kBlockDraws + 1;
}

}  // namespace quarnel
