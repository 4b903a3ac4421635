#pragma once
#include <cstdint>

namespace quarnel {

// The lines a whole run writes: a count, or unbounded for a run of 2^64 − 1
// lines or more, which no run could ever write out.
struct LineBudget {
  bool unbounded;
  std::uint64_t count;  // when bounded
};

}  // namespace quarnel
