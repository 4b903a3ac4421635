#include "random/producers/pacer.hpp"

namespace quarnel::random {
namespace {

// Windows after a raise within which fewer threads again mean the raise did
// not pay.
constexpr int kLately = 16;

}  // namespace

Pacer::Pacer(int most) : most_(most), cap_(most), count_(most) {}

void Pacer::windowEnded(const Window& w) {
  // Blocks a second; a window too short for the clock counts as very fast.
  const double rate =
      w.wallNanos > 0 ? 1e9 * w.blocks / static_cast<double>(w.wallNanos) : 1e9 * w.blocks;
  const bool givesLittle = count_ > 0 && 8u * w.delivered < w.blocks;
  // The main thread lost a tenth of the window, to its threads or to other
  // work: costly where it has threads.
  const bool lossy = 10 * w.lostNanos > w.wallNanos;
  const bool costly = count_ > 0 && (givesLittle || lossy);
  if (measuring_) {
    // A count whose windows cost the main thread its time must beat one
    // whose windows did not by the margin, and the other need only come
    // near it: at the same speed, threads that cost more than they give
    // are not worth their processors. Where both cost alike, against the
    // count it had, fewer threads must beat its rate by the margin and
    // more need only come near it: where neither clearly wins (a run bound
    // by its reader), threads spare the main thread's processor. The
    // margin also spares the settling that a count changed back and forth
    // costs. One candidate against another, the faster.
    const double bar = lossy != bestLossy_ ? bestRate_ * (lossy ? 1 + kMargin : 1 - kMargin)
                       : best_ != base_    ? bestRate_
                       : count_ < base_    ? bestRate_ * (1 + kMargin)
                                           : bestRate_ * (1 - kMargin);
    if (rate > bar) {
      best_ = count_;
      bestRate_ = rate;
      bestLossy_ = lossy;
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
  // another process's turn on the main thread's processor. A window in
  // which the main thread lost more than half its time is more than a turn:
  // it shares its processor for good, with its own threads or others, and
  // is probed again soon even after probes that kept the count (threads
  // just started run ahead of older work for a while, then fall behind).
  costlyRun_ = costly ? costlyRun_ + 1 : 0;
  const bool starved = count_ > 0 && 2 * w.lostNanos > w.wallNanos;
  // Threads that share the reader's processors slow the run where the main
  // thread waits for the reader; probes of such a run cost little, since
  // the main thread sleeps meanwhile, and grow rarer while they keep the
  // count.
  const bool readerBound = count_ > 0 && 4 * w.asleepNanos > w.wallNanos;
  note(w);
  if (givesLittle) {
    // They make next to nothing (held, or starved of processor time): they
    // cost the main thread its waits for them and give nothing back.
    settle(0, count_, false);
  } else if (((costlyRun_ >= 2 || readerBound) && sinceProbe_ >= probeGap_) ||
             (starved && sinceProbe_ >= kFirstGap)) {
    measure(count_ >= 2 ? count_ / 2 : 0, count_ >= 2 ? 0 : -1, false, lossy);
  } else if (sinceRetry_ >= retryGap_) {
    sinceRetry_ = 0;
    const int room = recentRoom();
    if (count_ < cap_ && room == 0 && retryGap_ < kLastGap) {
      // More threads would only share busy processors: a retry that did
      // not pay, found without its cost. At the longest gap it is made
      // anyway, one thread more: idle time is a reading of the past, and
      // the work that holds the processors may yield to them.
      retryGap_ = twice(retryGap_);
    } else if (count_ < cap_) {
      // Unknown room: the cap, as many as the mask allows.
      const int more = room < 0 ? cap_ - count_ : room == 0 ? 1 : room;
      measure(more < cap_ - count_ ? count_ + more : cap_, -1, true, lossy);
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
  // Room for more threads: processors idle, and the main thread's own while
  // it sleeps on its reader. That share is the run's whatever else runs
  // there, so a run bound by its reader tries its threads again on a busy
  // machine too; where the processor lies idle meanwhile it is counted
  // twice, and a retry asks for a thread more than there is room for, which
  // its measurement then turns down.
  recentIdle_[recent_ % kRecent] = w.idleNanos < 0 ? -1 : w.idleNanos + w.asleepNanos;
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

// The processors the count's last windows left idle, on average and
// rounded: the room for more threads; -1 where a window did not tell.
int Pacer::recentRoom() const {
  std::int64_t idle = 0, wall = 0;
  for (int i = 0; i < recent_ && i < kRecent; ++i) {
    if (recentIdle_[i] < 0) return -1;
    idle += recentIdle_[i];
    wall += recentWall_[i];
  }
  return wall > 0 ? static_cast<int>((2 * idle / wall + 1) / 2) : -1;
}

void Pacer::measure(int first, int second, bool retry, bool lossy) {
  measuring_ = true;
  retrying_ = retry;
  base_ = count_;
  best_ = count_;
  bestRate_ = recentRate();
  bestLossy_ = lossy;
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
