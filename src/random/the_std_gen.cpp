#include "random/the_std_gen.hpp"

#include "random/clock.hpp"

namespace quarnel::random {

StdGen TheStdGen::get() {
  if (!gen_) {
    const mpz_class cpu = getCPUTime();
    const TOD now = getClockTime();
    gen_ = createStdGen(seedFrom(cpu, now));
  }
  return *gen_;
}

TheStdGen& theStdGen() {
  static TheStdGen cell;
  return cell;
}

}  // namespace quarnel::random
