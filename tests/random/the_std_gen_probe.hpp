#pragma once
// What a test sees of the process-wide generator cell, and a state it sets
// there.
#include "random/std_gen.hpp"
#include "random/the_std_gen.hpp"

namespace quarnel::random {

struct TheStdGenProbe {
  static bool exists(const TheStdGen& cell) { return cell.gen_.has_value(); }
  static void set(TheStdGen& cell, StdGen g) { cell.gen_ = g; }
};

}  // namespace quarnel::random
