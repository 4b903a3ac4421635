/*
 * Weighs each trial window against the mean of the kept way's last rates, flipping inPlace_ to
 * start a trial and back when it loses.
 */
#include "random/producers/in_place_choice.hpp"

namespace quarnel::random {

void InPlaceChoice::windowEnded(double rate) {
  if (trying_) {
    trying_ = false;
    if (rate > recentRate() * (1 + kMargin)) {
      // The noted rates are of the way just left; this window's becomes the first.
      noted_ = 0;
      gap_ = kFirstGap;
    } else {
      inPlace_ = !inPlace_;
      gap_ = twice(gap_);
      since_ = 0;
      return;
    }
  }
  recent_[noted_ % kRecent] = rate;
  ++noted_;
  if (++since_ < gap_) return;
  since_ = 0;
  trying_ = true;
  inPlace_ = !inPlace_;
}

void InPlaceChoice::paused() {
  if (trying_) inPlace_ = !inPlace_;
  trying_ = false;
  // gap_ stays, so earlier lost trials still count.
  noted_ = 0;
  since_ = 0;
}

double InPlaceChoice::recentRate() const {
  const int n = noted_ < kRecent ? noted_ : kRecent;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += recent_[i];
  return n > 0 ? sum / n : 0;
}

}  // namespace quarnel::random
