#pragma once
#include <cstdint>

#include "random/producers/trial_gaps.hpp"

namespace quarnel::random {

// What the main thread saw in one window of blocks it took.
struct Window {
  std::uint32_t blocks = 0;     // taken in it
  std::uint32_t delivered = 0;  // of them, made by drawing threads
  std::int64_t wallNanos = 0;   // the window's length
  // The main thread's time lost in it: on a run queue behind other threads
  // (or, where the kernel does not tell, all its time off a processor),
  // and waiting for late blocks.
  std::int64_t lostNanos = 0;
  // The time the processors of the run's mask were idle in it, summed over
  // them; -1 where the kernel does not tell.
  std::int64_t idleNanos = -1;
  // The main thread's time asleep in it on its reader.
  std::int64_t asleepNanos = 0;
};

// How many drawing threads make blocks, decided by the main thread at the end
// of each window from what the window cost. Nothing tells a run which
// processors are busy (only how long its mask's processors were idle, all
// told); it sees its threads cost more than they give when
// they deliver little, or when the main thread loses a tenth of the wall
// clock's time (costly): it waited for them, or waited for a processor,
// shared with them or taken by them; time it waits for its reader is not
// lost. Their cost may also fall on the reader: where the main thread
// sleeps on its reader a quarter of a window, its threads may hold the
// processor the reader needs, and the main thread has time to make their
// blocks. Then it measures a window with half the
// threads and one with none, and keeps the count whose window went fastest,
// against the rate of the count's last few windows: half the threads may be
// slower than all of them where none is faster still (the main thread then
// has a processor to itself). A run with fewer threads than it may have
// tries more again after a while, waiting twice as long each time they still
// do not pay: as many more as the mask's processors had room for, idle, in
// the count's last few windows; while they had no room (less than half a
// processor idle), none until the gap is at its longest, and then one.
//
//   state      threads at work  at a window's end                         next
//   ---------  ---------------  ----------------------------------------  ---------
//   running    count()          delivered < 1/8 of its blocks             running 0
//                               2 costly or 1 bound by its reader, a      measuring
//                               probe due; or 1 starved (more than half
//                               lost), the shortest gap past:
//                               candidates 1/2, 0
//                               below the cap, a retry due, room idle:    measuring
//                               count() + the room, within the cap
//                               below the cap, a retry due, no room,      running
//                               the gap not the longest: gap doubled
//                               ... the gap the longest: count() + 1      measuring
//                               at the cap for a retry's gap: gap reset   running
//   measuring  the candidate    its rate noted; the next candidate        measuring
//                               none left: the count of the best rate     running
//
// Where the windows of two counts cost the main thread alike, fewer threads
// must beat the count they would replace by a margin, and more need only
// come near it; a count whose windows lost a tenth of the main thread's time
// must beat one whose windows did not by the margin. A probe that keeps the
// count doubles the gap to the next; a retry that does not pay, or whose
// threads are parked again within a few windows, doubles the retries' gap.
// A narrower mask lowers the cap, and the count with it, at once; a wider
// one raises the cap for the next retry. Pure: the caller reads the clocks
// and the mask.
class Pacer {
 public:
  // For `most` threads started, all at work at first.
  explicit Pacer(int most);

  int count() const { return count_; }
  // The end of a window spent at count(); count() may change.
  void windowEnded(const Window& w);
  // The threads the processors of the run's mask leave room for.
  void capTo(int cap);

 private:
  void note(const Window& w);
  double recentRate() const;
  int recentRoom() const;
  // From the count in hand, whose last window was lossy or not.
  void measure(int first, int second, bool retry, bool lossy);
  void settle(int count, int from, bool retry);

  int most_;
  int cap_;
  int count_;
  bool measuring_ = false;
  bool retrying_ = false;  // measuring more threads, not fewer
  // While measuring: the count measured before, the candidates left and the
  // best count so far with its rate (blocks per second).
  int base_ = 0;
  int candidates_[2] = {-1, -1};
  int best_ = 0;
  double bestRate_ = 0;
  bool bestLossy_ = false;  // whether the main thread lost time in its windows
  // The last windows while running at count recentOf_: their rate is the
  // count's, against which candidates are measured.
  static constexpr int kRecent = 4;
  int recentOf_ = -1;
  int recent_ = 0;
  std::uint32_t recentBlocks_[kRecent] = {};
  std::int64_t recentWall_[kRecent] = {};
  std::int64_t recentIdle_[kRecent] = {};
  int costlyRun_ = 0;           // costly windows in a row
  int sinceProbe_ = kFirstGap;  // a run may probe from its first window
  int probeGap_ = kFirstGap;
  int sinceRetry_ = 0;
  int retryGap_ = kFirstGap;
  int sinceRaise_ = kLastGap;
};

}  // namespace quarnel::random
