#include "main/lines/draw_stream.hpp"

#include <cstring>

#include "random/engine/expansion.hpp"
#include "random/engine/lanes.hpp"

namespace quarnel {
namespace {

constexpr std::size_t kWords = DrawStream::kBatchDraws / 32;
constexpr std::size_t kBufferBytes =
    random::kExpansionSlack + 2 * DrawStream::kBatchDraws + DrawStream::kMaxKept;

}  // namespace

DrawStream::DrawStream(const random::DrawPlan& plan, random::StdGen g, random::Kernels kernels)
    : steps_(plan.steps),
      kernels_(kernels),
      start_(g),
      lanes_(random::laneStart(g)),
      buffer_(new char[kBufferBytes]),
      end_(buffer_.get() + kBufferBytes),
      top_(end_),
      bottom_(end_) {
  if (steps_ == 1) {
    one_ = random::oneStepTest(static_cast<std::uint32_t>(plan.size.get_ui()),
                               static_cast<std::uint32_t>(plan.target.get_ui()));
  } else {
    two_ =
        random::twoStepTest(mpz_get_ui(plan.size.get_mpz_t()), mpz_get_ui(plan.target.get_mpz_t()));
  }
}

void DrawStream::refill() {
  const std::size_t kept = available();
  std::memmove(end_ - kept, bottom_, kept);
  top_ = end_;
  bottom_ = end_ - kept;
  if (steps_ == 1) {
    bottom_ = kernels_.oneStepBytes(lanes_, one_, bottom_, kWords);
  } else {
    bottom_ = kernels_.twoStepBytes(lanes_, two_, bottom_, kWords);
  }
  madeDraws_ += kBatchDraws;
}

random::StdGen DrawStream::state() const {
  std::uint64_t pending = 0;  // draws made but not consumed: bars plus pairs
  for (const char* p = bottom_; p != top_; ++p) pending += *p != '>';
  return random::advance(start_, (madeDraws_ - pending) * steps_);
}

}  // namespace quarnel
