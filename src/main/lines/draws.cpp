#include "main/lines/draws.hpp"

#include "args/read.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel {

FirstDraw startDrawing(std::string_view freqText) {
  const random::StdGen g = random::theStdGen().get();
  args::Scaled freq = args::readScaled(freqText);
  args::refuseUnbuildable(freq);
  return {g, std::move(freq)};
}

bool Draws::pairNext() {
  random::StdGen g = random::theStdGen().get();
  const bool pair = zero_(g);
  random::theStdGen().set(g);
  return pair;
}

}  // namespace quarnel
