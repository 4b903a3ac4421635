#pragma once

namespace quarnel {

// The processors this process may run on; 1 when that cannot be learnt.
int availableProcessors();

}  // namespace quarnel
