#pragma once
// Affinity masks for the tests of what the main thread reads and decides
// from the processors its run may use.
#include <sched.h>

#include <initializer_list>

namespace quarnel::random {

inline cpu_set_t maskOfProcessors(std::initializer_list<int> processors) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  for (int p : processors) CPU_SET(p, &mask);
  return mask;
}

}  // namespace quarnel::random
