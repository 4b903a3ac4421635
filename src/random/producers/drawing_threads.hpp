#pragma once
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/engine/blocks.hpp"

namespace quarnel::random {

// Blocks of draws made ahead on other processors while the main thread
// writes. Drawing threads claim block numbers from a shared counter, make
// each block in a buffer of their own, copy it into the ring slot of its
// number and publish it; the main thread takes the blocks in order and gives
// each slot back when it is done with it. Since every block starts from its
// own known state, which thread made it never shows in the bytes.
//
// Drawing threads block every signal and make no system call but futex waits
// and wakes: the main thread keeps the run's whole contract.
class DrawingThreads {
 public:
  static constexpr std::size_t kSlots = 16;
  static constexpr int kMaxThreads = 8;

  struct Block {
    const char* bottom;
    const char* top;
  };

  // Up to `threads` threads making blocks [0, blockLimit); null when not one
  // thread, or not the memory of the ring, can be had.
  static std::unique_ptr<DrawingThreads> start(const BlockMaker& maker, std::uint64_t blockLimit,
                                               int threads);
  // Stops the threads and waits for them to end.
  ~DrawingThreads();
  DrawingThreads(const DrawingThreads&) = delete;
  DrawingThreads& operator=(const DrawingThreads&) = delete;

  // The main thread's side. Block `index`, waiting until it is made: blocks
  // are taken in order, each after the one before was given back. The wait
  // looks at the interrupt flag at least every few milliseconds.
  Block take(std::uint64_t index);
  // Hands the slot of block `index` back to the threads.
  void giveBack(std::uint64_t index);

  // For tests
  const BlockMaker& maker() const { return maker_; }
  int started() const { return started_; }

 private:
  struct alignas(64) SlotState {
    std::atomic<std::uint32_t> published{0};  // low bits of 1 + the block held
    std::uint32_t length = 0;                 // its bytes, set before publishing
  };
  struct Worker {
    DrawingThreads* owner;
    char* end;  // of its own buffer
  };

  DrawingThreads(const BlockMaker& maker, std::uint64_t blockLimit, char* memory);
  static void* run(void* worker);
  void work(char* end);
  bool waitForSlot(std::uint64_t index);
  char* slotEnd(std::uint64_t index) const;

  const BlockMaker maker_;
  const std::uint64_t blockLimit_;
  char* const memory_;
  pthread_t threads_[kMaxThreads];
  Worker workers_[kMaxThreads];
  int started_ = 0;

  SlotState slots_[kSlots];
  alignas(64) std::atomic<std::uint64_t> next_{0};       // the next block to claim
  alignas(64) std::atomic<std::uint64_t> givenBack_{0};  // blocks the main thread is done with
  std::atomic<std::uint64_t> awaited_{0};                // 1 + the block it waits for, or 0
  alignas(64) std::atomic<std::uint32_t> wakes_{0};      // where threads nap for a free slot
  std::atomic<bool> stop_{false};
};

}  // namespace quarnel::random
