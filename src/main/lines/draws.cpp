#include "main/lines/draws.hpp"

#include "args/read.hpp"
#include "base/interrupt.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel {

DrawStart startDrawing(std::string_view freqText) {
  const random::StdGen g = random::theStdGen().get();
  return {g, random::planDraw(args::read(freqText))};
}

bool Draws::pairNext() {
  random::StdGen g = random::theStdGen().get();
  // A draw of many steps is long work of its own: look at the flag each time.
  if (zero_.plan().steps > 2) checkpoint();
  const bool pair = zero_(g);
  random::theStdGen().set(g);
  return pair;
}

}  // namespace quarnel
