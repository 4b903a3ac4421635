#pragma once
#include <optional>

#include "random/std_gen.hpp"

namespace quarnel::random {

// The process-wide generator cell: absent until the first draw, which seeds
// it from the processor time (read first) and the wall clock (read second).
class TheStdGen {
 public:
  // The held state, seeding the cell first if it does not exist yet.
  StdGen get();

 private:
  // The tests' hold on the cell: whether it exists, and a state set in it.
  friend struct TheStdGenProbe;

  std::optional<StdGen> gen_;
};

TheStdGen& theStdGen();

}  // namespace quarnel::random
