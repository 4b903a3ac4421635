#pragma once
#include <optional>
#include <string_view>

#include "random/draw.hpp"

namespace quarnel {

// The run's draws of [0, freq − 1] from the shared generator. The first draw
// seeds the generator (reading the clocks) and only then converts freq.
class Draws {
 public:
  explicit Draws(std::string_view freqText) : freqText_(freqText) {}
  // One draw: true when it gives 0, where the line gets a pair.
  bool pairNext();

 private:
  std::string_view freqText_;
  std::optional<random::ZeroDraw> zero_;
};

}  // namespace quarnel
