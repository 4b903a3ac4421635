/*
 * Keeps one generator state for the process, seeded from the clock when first asked for.
 */
#include "random/the_std_gen.hpp"

#include "random/clock.hpp"

namespace quarnel::random {

StdGen TheStdGen::get() {
  if (!gen_) gen_ = createStdGen(clockSeed());
  return *gen_;
}

TheStdGen& theStdGen() {
  static TheStdGen cell;
  return cell;
}

}  // namespace quarnel::random
