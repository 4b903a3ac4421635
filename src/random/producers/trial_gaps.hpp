#pragma once

namespace quarnel::random {

// The main thread tries other ways of working (another count of drawing
// threads, another place for a lone thread to make its blocks) in windows
// taken from the run. After a trial that keeps what the run had, the next
// waits twice as long, from the shortest gap up to the longest, so a run
// that has found its way pays for trials less and less often.
inline constexpr int kFirstGap = 2;
inline constexpr int kLastGap = 32;

constexpr int twice(int gap) {
  return gap < kLastGap / 2 ? 2 * gap : kLastGap;
}

// A window's rate moves by a few percent on its own, more on a busy
// machine: one way must beat another by this much to count as faster.
inline constexpr double kMargin = 0.05;

}  // namespace quarnel::random
