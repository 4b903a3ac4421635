#include "main/lines/ring_stream.hpp"

#include "main/lines/draw_stream.hpp"
#include "main/processors.hpp"
#include "random/engine/kernels.hpp"

namespace quarnel {

void RingStream::refill() {
  if (taken_ != 0) threads_->giveBack(taken_ - 1);
  const DrawingThreads::Block b = threads_->take(taken_++);
  top_ = b.top;
  bottom_ = b.bottom;
}

random::StdGen RingStream::state() const {
  if (taken_ == 0) return threads_->blocks().after(0);
  return threads_->blocks().after(taken_ * random::kBlockDraws - drawsIn(bottom_, top_));
}

namespace {

// Below this many columns a run is over before threads would pay for their
// start.
constexpr std::uint64_t kThreadedColumns = std::uint64_t{1} << 22;

// The main thread, which assembles and writes every line, is the bound of a
// run of one-step draws once about four threads make its blocks: more of
// them only take processors (and memory bandwidth) from it. Two-step draws
// take about four times as long to make, so more threads still pay there.
constexpr int kOneStepThreads = 4;

// a · b, or the largest value where that does not fit.
std::uint64_t saturatedProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t p;
  return __builtin_mul_overflow(a, b, &p) ? UINT64_MAX : p;
}

}  // namespace

std::unique_ptr<DrawingThreads> drawingThreadsFor(const DrawStart& start, std::size_t width,
                                                  std::uint64_t lines) {
  if (saturatedProduct(width, lines) < kThreadedColumns) return nullptr;
  // One processor is the main thread's.
  const int spared = usableProcessors() - 1;
  const int cap = start.plan.steps == 1 ? kOneStepThreads : DrawingThreads::kMaxThreads;
  const int threads = spared < cap ? spared : cap;
  if (threads < 1) return nullptr;
  // A line of w columns takes at most w − 1 draws (bars to its last column):
  // no block past those of the run's last draw is made.
  const std::uint64_t draws = saturatedProduct(width - 1, lines);
  const std::uint64_t blocks =
      lines == UINT64_MAX || draws == UINT64_MAX ? UINT64_MAX : draws / random::kBlockDraws + 1;
  return DrawingThreads::start(random::DrawBlocks(start.plan, start.gen, random::bestKernels()),
                               blocks, threads);
}

}  // namespace quarnel
