#pragma once
#include <optional>
#include <string_view>

#include "args/scale.hpp"
#include "random/draw.hpp"
#include "random/std_gen.hpp"

namespace quarnel {

// What the first draw of the run does before it draws, in this order: it
// seeds the shared generator (reading the clocks), then converts freq. The
// freq is valid and small enough to build, but not built yet.
struct FirstDraw {
  random::StdGen gen;  // the shared state the first draw starts from
  args::Scaled freq;
};
FirstDraw startDrawing(std::string_view freqText);

// The shared state the draws start from, and how they are made: the rest of
// the first draw, once freq is known to be valid.
struct DrawStart {
  random::StdGen gen;
  random::DrawPlan plan;
};
DrawStart planDrawing(const FirstDraw& first);

// The run's draws of [0, freq − 1] from the shared generator, one at a time,
// once drawing has started with this plan; every draw leaves the shared cell
// at its new state. Given a state of their own, they draw from that instead
// and leave the shared cell alone.
class Draws {
 public:
  explicit Draws(random::DrawPlan plan) : zero_(std::move(plan)) {}
  Draws(random::DrawPlan plan, random::StdGen start) : zero_(std::move(plan)), own_(start) {}
  // One draw: true when it gives 0, where the line gets a pair.
  bool pairNext();
  // The state after the draws so far.
  random::StdGen state() const;

 private:
  random::ZeroDraw zero_;
  std::optional<random::StdGen> own_;
};

}  // namespace quarnel
