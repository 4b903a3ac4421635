/*
 * Works out the zero test once, by step count, so later batches only read it.
 */
#include "random/engine/batch_kernel.hpp"

#include "random/engine/divisor.hpp"

namespace quarnel::random {

BatchKernel::BatchKernel(const DrawPlan& plan, Kernels kernels)
    : steps_(plan.steps), kernels_(kernels) {
  if (steps_ == 1) {
    // A one-step size is below kBase, so both values fit 32 bits.
    one_ = oneStepTest(static_cast<std::uint32_t>(plan.size.get_ui()),
                       static_cast<std::uint32_t>(plan.target.get_ui()));
  } else {
    two_ = twoStepTest(mpz_get_ui(plan.size.get_mpz_t()), mpz_get_ui(plan.target.get_mpz_t()));
  }
}

}  // namespace quarnel::random
