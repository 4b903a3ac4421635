// The generator state of the library's interface, made as the program makes
// it from its seed.
#include <gmpxx.h>

#include <stdexcept>

#include "args/read.hpp"
#include "library/failures.hpp"
#include "library/memory_probe.hpp"
#include "quarnel/quarnel.hpp"
#include "random/clock.hpp"
#include "random/std_gen.hpp"

namespace quarnel {
namespace {

State fromStdGen(random::StdGen g) {
  return State::fromComponents(g.s1, g.s2);
}

}  // namespace

State State::fromSeed(std::int64_t seed) {
  return fromStdGen(random::createStdGen(library::integerOf(seed)));
}

// The order matters: the literal is read and refused if it cannot be built, then its memory is
// probed, and only then is it multiplied out. GMP would end the process on a failed allocation,
// while the probe throws inside translated.
State State::fromSeed(std::string_view seedText) {
  return library::translated([&] {
    const args::Scaled seed = args::readScaled(seedText);
    args::refuseUnbuildable(seed);
    library::probeMemory(args::conversionBytes(seed));
    return fromStdGen(random::createStdGen(args::multiplyOut(seed)));
  });
}

// Both bounds are inclusive: a first component of 2147483562 is kept, while 0 or 2147483563
// throws.
State State::fromComponents(std::int32_t first, std::int32_t second) {
  if (first < 1 || first > random::kModulus1 - 1)
    throw std::out_of_range("quarnel::State: first component outside [1, 2147483562]");
  if (second < 1 || second > random::kModulus2 - 1)
    throw std::out_of_range("quarnel::State: second component outside [1, 2147483398]");
  return State(first, second);
}

State State::fromClocks() {
  return library::translated([] { return fromStdGen(random::createStdGen(random::clockSeed())); });
}

// Decimal text of a separate clockSeed call, so it need not be the seed that fromClocks used.
std::string clockSeed() {
  return library::translated([] { return random::clockSeed().get_str(); });
}

}  // namespace quarnel
