/*
 * Hands the work on to one owned LineSource, picked at construction, which carries the generator
 * state forward.
 */
#include "grid/grid_lines.hpp"

#include <utility>

#include "grid/line_sources.hpp"
#include "grid/producer_rule.hpp"

namespace quarnel {

GridLines::GridLines(std::unique_ptr<LineSource> source) : source_(std::move(source)) {}

GridLines GridLines::undrawn(const LineWidth& width, random::StdGen start) {
  // A refused width throws in lineMemory, before any source exists.
  return GridLines(undrawnLines(lineMemory(width), width.columns, start));
}

GridLines::GridLines(std::size_t width, DrawingStart drawing, random::StdGen start,
                     LineBudget budget, int spareThreads)
    : source_(drawnLines(std::move(drawing.line), width, std::move(drawing.plan), start, budget,
                         spareThreads)) {}

// Defaulted here because unique_ptr must see LineSource complete to delete it; a moved-from object
// has no source left to call.
GridLines::GridLines(GridLines&&) noexcept = default;
GridLines& GridLines::operator=(GridLines&&) noexcept = default;
GridLines::~GridLines() = default;

void GridLines::write(io::LineOutput& out, std::uint64_t count) {
  source_->writeLines(out, count);
}

random::StdGen GridLines::state() const {
  return source_->state();
}

}  // namespace quarnel
