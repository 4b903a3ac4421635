#pragma once

#include "random/producers/trial_gaps.hpp"

namespace quarnel::random {

// Where a lone drawing thread makes its blocks: in the ring's slot, from
// which the main thread reads them out of the cache they were made in, or
// in its own buffer, copied into the slot past the caches. Which is faster
// depends on where the host runs the two processors and what else runs
// there: on this kind of machine either way has been a tenth faster than
// the other for tens of seconds at a time. So the main thread tries the
// other way for a window now and then, and keeps it where its rate beats the
// way's last few windows by a margin. A trial that keeps the way makes the
// next one wait twice as long, up to the longest gap; a change is tried again
// soon, in case it was a window's luck. Pure: the caller counts the windows'
// blocks and reads the clock.
//
//   state    at a window's end                          next
//   -------  -----------------------------------------  -----------------------
//   keeping  its rate noted; the gap past               trying the other way
//   trying   faster than the way's rate by the margin   keeping it, shortest gap
//            else                                       keeping the way, gap x2
class InPlaceChoice {
 public:
  bool inPlace() const { return inPlace_; }
  // The end of a window at `rate` blocks a second, made the way inPlace()
  // says.
  void windowEnded(double rate);
  // Windows without the lone thread at work (parked, say) tell nothing of
  // either way: what was noted is dropped, and a trial ends, unjudged.
  void paused();

 private:
  double recentRate() const;

  bool inPlace_ = true;
  bool trying_ = false;
  static constexpr int kRecent = 4;
  double recent_[kRecent] = {};
  int noted_ = 0;
  int since_ = 0;  // windows kept since the last trial
  int gap_ = kFirstGap;
};

}  // namespace quarnel::random
