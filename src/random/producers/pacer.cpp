#include "random/producers/pacer.hpp"

namespace quarnel::random {
namespace {

// A candidate must beat the count it would replace by this much: windows on
// a busy machine vary, and a count changed back and forth costs settling.
constexpr double kMargin = 0.05;

// Windows after a raise within which fewer threads again mean the raise did
// not pay.
constexpr int kLately = 16;

int twice(int gap) {
  return gap < Pacer::kLastGap / 2 ? 2 * gap : Pacer::kLastGap;
}

}  // namespace

Pacer::Pacer(int most) : most_(most), cap_(most), count_(most) {}

void Pacer::windowEnded(const Window& w) {
  // Blocks a second; a window too short for the clock counts as very fast.
  const double rate =
      w.wallNanos > 0 ? 1e9 * w.blocks / static_cast<double>(w.wallNanos) : 1e9 * w.blocks;
  const bool givesLittle = count_ > 0 && 8u * w.delivered < w.blocks;
  const bool costly = count_ > 0 && (givesLittle || 10 * w.lostNanos > w.wallNanos);
  if (measuring_) {
    // Against the count it had, fewer threads must beat its rate by the
    // margin, and more threads need only come near it: where neither
    // clearly wins (a run bound by its reader), threads spare the main
    // thread's processor. One candidate against another, the faster.
    const double bar = best_ != base_   ? bestRate_
                       : count_ < base_ ? bestRate_ * (1 + kMargin)
                                        : bestRate_ * (1 - kMargin);
    if (rate > bar) {
      best_ = count_;
      bestRate_ = rate;
    }
    if (candidates_[0] >= 0) {
      count_ = candidates_[0];
      candidates_[0] = candidates_[1];
      candidates_[1] = -1;
      return;
    }
    measuring_ = false;
    settle(best_, base_, retrying_);
    return;
  }
  ++sinceProbe_;
  ++sinceRetry_;
  ++sinceRaise_;
  // A probe needs two costly windows in a row: one alone is as often
  // another process's turn on the main thread's processor.
  costlyRun_ = costly ? costlyRun_ + 1 : 0;
  note(w);
  if (givesLittle) {
    // They make next to nothing (held, or starved of processor time): they
    // cost the main thread its waits for them and give nothing back.
    settle(0, count_, false);
  } else if (costlyRun_ >= 2 && sinceProbe_ >= probeGap_) {
    measure(count_ >= 2 ? count_ / 2 : 0, count_ >= 2 ? 0 : -1, false);
  } else if (sinceRetry_ >= retryGap_) {
    sinceRetry_ = 0;
    if (count_ < cap_) {
      measure(cap_, -1, true);
    } else {
      // Every thread paid for a whole gap: a later stall is tried again
      // soon.
      retryGap_ = kFirstGap;
    }
  }
}

void Pacer::note(const Window& w) {
  if (count_ != recentOf_) {
    recentOf_ = count_;
    recent_ = 0;
  }
  recentBlocks_[recent_ % kRecent] = w.blocks;
  recentWall_[recent_ % kRecent] = w.wallNanos;
  ++recent_;
}

double Pacer::recentRate() const {
  double blocks = 0, wall = 0;
  for (int i = 0; i < recent_ && i < kRecent; ++i) {
    blocks += recentBlocks_[i];
    wall += static_cast<double>(recentWall_[i]);
  }
  return wall > 0 ? 1e9 * blocks / wall : 1e9 * blocks;
}

void Pacer::measure(int first, int second, bool retry) {
  measuring_ = true;
  retrying_ = retry;
  base_ = count_;
  best_ = count_;
  bestRate_ = recentRate();
  count_ = first;
  candidates_[0] = second;
  candidates_[1] = -1;
}

void Pacer::settle(int count, int from, bool retry) {
  if (count < from) {
    // Fewer threads: watch the new count closely; more are tried again
    // after the retries' gap, twice as long when the threads were raised
    // only lately (they paid for a window or two, then took the main
    // thread's processor).
    probeGap_ = kFirstGap;
    sinceRetry_ = 0;
    if (sinceRaise_ < kLately) retryGap_ = twice(retryGap_);
  } else if (count > from) {
    probeGap_ = kFirstGap;
    sinceRaise_ = 0;
  } else if (retry) {
    retryGap_ = twice(retryGap_);
  } else {
    // A probe that kept the count: the next one can wait longer.
    probeGap_ = twice(probeGap_);
  }
  sinceProbe_ = 0;
  count_ = count;
}

void Pacer::capTo(int cap) {
  cap_ = cap < 0 ? 0 : cap < most_ ? cap : most_;
  // A measurement of counts the mask no longer allows ends here.
  if (measuring_ && base_ > cap_) {
    measuring_ = false;
    count_ = base_;
  }
  if (count_ > cap_) count_ = cap_;
}

}  // namespace quarnel::random
