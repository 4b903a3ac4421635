#pragma once
#include <sched.h>

namespace quarnel::random {

// The processor that the drawing thread of rank `rank` starts on: the
// processors of `mask` but the main thread's (`mainProcessor`, or −1 where
// unknown), in turn from the one after it, round again where there are
// fewer than the threads; −1 where the mask has no other.
//
// Left to itself, the scheduler of a virtual machine was seen to start most
// new threads on their creator's processor while others were free; and
// where every other processor is busy, the main thread's is the least
// loaded one. A thread started there shares the main thread's processor
// until the load balancer moves it, if it ever does; the main thread's
// windows count that time as lost, and it parks threads that would have
// paid, even beside other work. Started each on a processor of its own, the
// threads are then let run anywhere in the mask.
int firstProcessorOf(const cpu_set_t& mask, int mainProcessor, int rank);

}  // namespace quarnel::random
