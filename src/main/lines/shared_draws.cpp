/*
 * Draws on a copy of the shared generator's state and stores it back once the draw completes.
 */
#include "main/lines/shared_draws.hpp"

#include "random/the_std_gen.hpp"

namespace quarnel {

bool SharedDraws::pairNext() {
  random::StdGen g = random::theStdGen().get();
  const bool pair = zero_(g);
  random::theStdGen().set(g);
  return pair;
}

}  // namespace quarnel
