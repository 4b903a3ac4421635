#pragma once

namespace quarnel {

// Routes GMP's allocations through functions that end the run cleanly when
// memory is refused. Called once at start-up.
void installGmpAllocator();

}  // namespace quarnel
