/*
 * Splits the first draw into a cheap check of freq and the costly building of its value, then
 * draws singly from own_ or the shared cell.
 */
#include "main/lines/draws.hpp"

#include <utility>

#include "args/read.hpp"
#include "base/interrupt.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel {

FirstDraw startDrawing(std::string_view freqText) {
  const random::StdGen g = random::theStdGen().get();
  args::Scaled freq = args::readScaled(freqText);
  args::refuseUnbuildable(freq);
  return {g, std::move(freq)};
}

DrawStart planDrawing(const FirstDraw& first) {
  const PureWork pure;  // freq's value is built and let go of in here
  return {first.gen, random::planDraw(args::multiplyOut(first.freq))};
}

// The shared state is stored back only after the draw, so one that throws leaves the cell
// unchanged.
bool Draws::pairNext() {
  if (own_) return zero_(*own_);
  random::StdGen g = random::theStdGen().get();
  const bool pair = zero_(g);
  random::theStdGen().set(g);
  return pair;
}

random::StdGen Draws::state() const {
  return own_ ? *own_ : random::theStdGen().get();
}

}  // namespace quarnel
