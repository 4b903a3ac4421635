/*
 * Counts the processors in the calling thread's affinity mask, not the machine's.
 */
#include "main/processors.hpp"

#include <sched.h>

namespace quarnel {

int availableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

}  // namespace quarnel
