#pragma once
// Cases shared by the tests of the batch kernels and of the lines made from
// them: every kernel set this processor can run, and the freq values of
// every class of draw the kernels take.
#include <vector>

#include "random/engine/kernels.hpp"
#include "random/states.hpp"

namespace quarnel::random::test {

inline std::vector<Kernels> kernelSets() {
  Kernels sets[4];
  const int n = availableKernels(sets, 4);
  return {sets, sets + n};
}

// freq values the batch engines draw for: one step with every kind of range
// size (odd, even, a power of two, the largest), zero and negative ones (whose
// target is the last residue), and
// two steps up to the last range that still fits two steps.
inline const char* const kBatchFreqs[] = {"2",           "3",
                                          "10",          "1000",
                                          "1073741824",  "2147483559",
                                          "2147483560",  "0",
                                          "-1",          "-2",
                                          "-5",          "-2147483558",
                                          "2147483561",  "2147483562",
                                          "4294967296",  "4611685644765240720",
                                          "-2147483559", "-4611685644765240718"};

}  // namespace quarnel::random::test
