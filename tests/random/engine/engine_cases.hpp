#pragma once
// Cases shared by the tests of the batch kernels and of the lines made from
// them: every kernel set this processor can run, and the freq values of
// every class of draw the kernels take.
#include <gmpxx.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "random/draw.hpp"
#include "random/engine/kernels.hpp"
#include "support/generator_states.hpp"
#include "support/grid_model.hpp"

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

// A state from which draw `at` of a two-step plan has an accumulator of the
// given residue modulo the plan's size, the smallest such accumulator that
// some state reaches (built by the grid model, which knows nothing of the
// engines). Random states almost never meet a given residue of so large a
// size.
inline StdGen twoStepStart(const DrawPlan& plan, const mpz_class& residue, std::uint64_t at) {
  const auto found = ::quarnel::test::model::twoStepState(plan.size, residue);
  if (!found) throw std::runtime_error("no state reaches residue " + residue.get_str());
  const auto g = ::quarnel::test::model::stepsBack(found->gen, 2 * at);
  return {g.s1, g.s2};
}

}  // namespace quarnel::random::test
