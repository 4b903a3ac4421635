/*
 * Keeps a buffer that is filled downward and read from its top, so unread draws lie between
 * bottom_ and top_.
 */
#include "main/lines/draw_stream.hpp"

#include <cstring>

#include "random/engine/expansion.hpp"
#include "random/engine/lanes.hpp"

namespace quarnel {
namespace {

constexpr std::size_t kWords = DrawStream::kBatchDraws / 32;
// Room for the worst batch, all pairs: 2 * 16384 bytes, besides the kept bytes and the slack.
constexpr std::size_t kBufferBytes =
    random::kExpansionSlack + 2 * DrawStream::kBatchDraws + DrawStream::kMaxKept;

}  // namespace

DrawStream::DrawStream(const random::DrawPlan& plan, random::StdGen g, random::Kernels kernels)
    : draws_(plan, kernels),
      start_(g),
      lanes_(random::laneStart(g)),
      buffer_(new char[kBufferBytes]),
      end_(buffer_.get() + kBufferBytes),
      top_(end_),
      bottom_(end_) {}

void DrawStream::refill() {
  const std::size_t kept = available();
  std::memmove(end_ - kept, bottom_, kept);
  top_ = end_;
  bottom_ = end_ - kept;
  bottom_ = draws_.bytes(lanes_, bottom_, kWords);
  madeDraws_ += kBatchDraws;
}

// Unread draws are subtracted: 16384 made with "|><" left gives 16382 draws, times the steps of
// each.
random::StdGen DrawStream::state() const {
  return random::advance(start_, (madeDraws_ - drawsIn(bottom_, top_)) * draws_.steps());
}

}  // namespace quarnel
