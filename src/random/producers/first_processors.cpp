#include "random/producers/first_processors.hpp"

namespace quarnel::random {

int firstProcessorOf(const cpu_set_t& mask, int mainProcessor, int rank) {
  int others = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    others += CPU_ISSET(cpu, &mask) && cpu != mainProcessor;
  if (others == 0 || rank < 0) return -1;
  int skip = rank % others;
  // From the one after the main thread's, or from the first where its own
  // is unknown.
  const int from = mainProcessor >= 0 && mainProcessor < CPU_SETSIZE ? mainProcessor : -1;
  for (int step = 1; step <= CPU_SETSIZE; ++step) {
    const int cpu = (from + step) % CPU_SETSIZE;
    if (cpu != mainProcessor && CPU_ISSET(cpu, &mask) && skip-- == 0) return cpu;
  }
  return -1;
}

}  // namespace quarnel::random
