/*
 * Makes draws in batches and hands them out as line bytes, filled from high addresses down. A
 * refill moves the unread bytes to the buffer's end, has a kernel write one bit per draw, and
 * expands those bits below them through a table, eight draws at a time. The lanes run on from
 * batch to batch, while the start state stays fixed, so the current state is found by a jump over
 * the draws consumed.
 */
#include "random/engine_stream.hpp"

#include <array>
#include <cstring>

#include "random/engine_jump.hpp"

namespace quarnel::random {
namespace {

constexpr std::size_t kWords = DrawStream::kBatchDraws / 32;
// Every expansion store writes 16 bytes ending at its draws, up to 8 of
// them below the last draw.
constexpr std::size_t kSlack = 16;
// Room for a batch made up of pairs alone, two bytes a draw, so a refill may find at most kMaxKept
// bytes still unread.
constexpr std::size_t kBufferBytes = kSlack + 2 * DrawStream::kBatchDraws + DrawStream::kMaxKept;

// The bytes of eight draws, bit j for draw j, right-aligned in 16 bytes:
// draw 0 takes the highest addresses.
struct Expansion {
  std::array<std::array<char, 16>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

// For b = 1, draw 0 is a pair and the other seven are bars: the last nine bytes read "|||||||><"
// and the length is 9.
constexpr Expansion makeExpansion() {
  Expansion e{};
  for (int b = 0; b < 256; ++b) {
    int at = 16;
    for (int j = 0; j < 8; ++j) {
      if (b >> j & 1) {
        e.bytes[b][--at] = '<';
        e.bytes[b][--at] = '>';
      } else {
        e.bytes[b][--at] = '|';
      }
    }
    e.length[b] = static_cast<std::uint8_t>(16 - at);
  }
  return e;
}

constexpr Expansion kExpansion = makeExpansion();

}  // namespace

DrawStream::DrawStream(const DrawPlan& plan, StdGen g, Kernels kernels)
    : steps_(plan.steps),
      kernels_(kernels),
      start_(g),
      lanes_(laneStart(g)),
      buffer_(new char[kBufferBytes]),
      end_(buffer_.get() + kBufferBytes),
      top_(end_),
      bottom_(end_),
      scratch_(new std::uint32_t[kWords]) {
  // Only the test matching steps_ is set; refill chooses its kernel by the same condition.
  if (steps_ == 1) {
    one_ = oneStepTest(static_cast<std::uint32_t>(plan.size.get_ui()),
                       static_cast<std::uint32_t>(plan.target.get_ui()));
  } else {
    two_ = twoStepTest(mpz_get_ui(plan.size.get_mpz_t()), mpz_get_ui(plan.target.get_mpz_t()));
  }
}

void DrawStream::refill() {
  const std::size_t kept = available();
  // The kept bytes may overlap their new place, and they must move before expand writes below
  // them.
  std::memmove(end_ - kept, bottom_, kept);
  top_ = end_;
  bottom_ = end_ - kept;
  std::uint32_t* bits = scratch_.get();
  if (steps_ == 1) {
    kernels_.oneStepBits(lanes_, one_, bits, kWords);
  } else {
    kernels_.twoStepBits(lanes_, two_, bits, kWords);
  }
  expand(bits, kWords);
  madeDraws_ += kBatchDraws;
}

void DrawStream::expand(const std::uint32_t* bits, std::size_t words) {
  char* at = bottom_;
  for (std::size_t w = 0; w < words; ++w) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
      const unsigned b = bits[w] >> shift & 0xFF;
      // The copy has a fixed size whatever the length; the next one overwrites the filler, since a
      // length is at least 8.
      std::memcpy(at - 16, kExpansion.bytes[b].data(), 16);
      at -= kExpansion.length[b];
    }
  }
  bottom_ = at;
}

StdGen DrawStream::state() const {
  std::uint64_t pending = 0;  // draws made but not consumed: bars plus pairs
  // A pair counts once, by its '<': the three bytes "|><" are two draws.
  for (const char* p = bottom_; p != top_; ++p) pending += *p != '>';
  return jump(start_, (madeDraws_ - pending) * steps_);
}

}  // namespace quarnel::random
