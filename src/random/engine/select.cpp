/*
 * Chooses kernels at run time from what the processor reports.
 */
#include "random/engine/kernels.hpp"

namespace quarnel::random {
namespace {
bool hasAvx2() {
  // Lets the check work even from a static initializer, before constructors have run.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
}  // namespace

Kernels bestKernels() {
  return hasAvx2() ? avx2Kernels() : scalarKernels();
}

int availableKernels(Kernels* out, int capacity) {
  int n = 0;
  if (n < capacity) out[n++] = scalarKernels();
  if (n < capacity && hasAvx2()) out[n++] = avx2Kernels();
  return n;
}

}  // namespace quarnel::random
