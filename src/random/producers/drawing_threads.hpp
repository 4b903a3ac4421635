#pragma once
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "random/engine/blocks.hpp"
#include "random/producers/in_place_choice.hpp"
#include "random/producers/pacer.hpp"
#include "random/producers/run_readings.hpp"

namespace quarnel::random {

// Blocks of draws made ahead on other processors while the main thread
// writes. Drawing threads claim block numbers from a shared counter, make
// each block in a buffer of their own, copy it into the ring slot of its
// number and publish it; the main thread takes the blocks in order and gives
// each slot back when it is done with it. Since every block starts from its
// own known state, which thread made it never shows in the bytes.
//
// The main thread never sits idle while there is drawing to do: when the
// block it needs is not ready, it makes that block itself if no thread has
// claimed it, or else the next unclaimed one, in buffers of its own that no
// other thread touches; and when the thread that holds the block it needs
// is late (preempted on a busy or throttled machine), it makes that block
// too, instead of waiting for a time slice. A block made twice is the same
// block; a late thread's copy is dropped or lands in a slot no one reads.
//
// Threads that cost more than they give are parked: the main thread watches
// its windows of blocks (see Pacer) and sets how many may work; the others
// sleep on a futex, claiming nothing, until it wants more of them again. At
// the end of each window it also reads the processors that the run's
// threads may use, and parks what they leave no room for, and how long
// those processors were idle, the room for more; and where one thread was
// started, it chooses where that thread makes its blocks (see inPlace_).
//
// A drawing thread, and the main thread at a take:
//
//   drawing thread  does                                    then
//   --------------  --------------------------------------  ---------------------
//   parked          sleeps on parked_, claims nothing       its rank below
//                                                           working_: claiming
//   claiming        takes the next number from next_        past the limit: ends
//   making          the block, in its own buffer (or, a     waiting for its slot
//                   lone thread in place, later in the
//                   slot)
//   waiting         naps on wakes_ while the slot holds a   holding
//                   block not yet given back
//   holding         moves the slot's state to its block,    a later block there:
//                   with kWriting                           parked or claiming
//   publishing      copies the block in (unless given back  parked (its rank not
//                   already), clears kWriting               below working_) or
//                                                           claiming
//
//   main thread     the block published: read from the slot; made ahead by
//                   itself: read from its buffer; unclaimed: claimed and
//                   made; else the next unclaimed one made ahead, and look
//                   again; else, with threads at work, a brief spin (never
//                   a sleep), and made itself if still not there. Each
//                   take counts in the window, whose end may change
//                   working_.
//
// Each thread starts on a processor of its own, away from the main thread's
// (see firstProcessorOf), and may then run anywhere in the run's mask.
// Drawing threads block every signal and make no system call but futex
// waits: the main thread keeps the run's whole contract, and wakes them.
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

  // The main thread's side. Block `index`, ready to read until the next
  // take: blocks are taken in order, each after the one before was given
  // back. Any wait in it is a spin of about a block's making at most;
  // blocks from blockLimit on, which no thread makes, it makes at once.
  Block take(std::uint64_t index);
  // Hands the slot of block `index` back to the threads.
  void giveBack(std::uint64_t index);
  // What the blocks are made by, whose states the library hands out.
  const BlockMaker& maker() const { return maker_; }

  // For tests
  int started() const { return started_; }

 private:
  // A slot's state: 2 · (1 + the block it holds), plus kWriting while a
  // thread copies that block in. Only the thread that moves the state on
  // to a later block, from one without kWriting, may write the slot.
  static constexpr std::uint64_t kWriting = 1;
  struct alignas(64) SlotState {
    std::atomic<std::uint64_t> state{0};
    std::uint32_t length = 0;  // its bytes, set while writing
  };
  struct Worker {
    DrawingThreads* owner;
    char* end;           // of its own buffer
    std::uint32_t rank;  // it works while fewer than working_ come before it
  };
  // The main thread's own buffers: one holds a block it made ahead, the
  // other the block it made for the take in hand.
  struct Own {
    char* end;
    const char* bottom;   // of the block made ahead
    std::uint64_t block;  // which one, or kNoBlock
  };
  static constexpr std::uint64_t kNoBlock = UINT64_MAX;

  DrawingThreads(const BlockMaker& maker, std::uint64_t blockLimit, char* memory);
  static void* run(void* worker);
  void work(char* end, std::uint32_t rank);
  bool mayWork(std::uint32_t rank);
  void watch();
  void endWindow(std::int64_t now);
  void chooseWay(int count);
  void setWorking(int count);
  int working() const { return static_cast<int>(working_.load(std::memory_order_relaxed)); }
  bool waitForSlot(std::uint64_t index);
  // Whether the thread now holds the slot of block `index` for writing, or
  // a later block took it, or the run ends.
  enum class Hold { kHeld, kTaken, kStopped };
  Hold holdSlot(std::uint64_t index);
  void publish(std::uint64_t index);
  bool published(std::uint64_t index) const;
  Block slotBlock(std::uint64_t index) const;
  bool claim(std::uint64_t index);
  bool makeAhead(std::uint64_t index);
  // Whether block `index` is published within kWaitNanos of `since`, the
  // wall clock when the wait began.
  bool waitBriefly(std::uint64_t index, std::int64_t since);
  Block makeOwn(std::uint64_t index);
  char* slotEnd(std::uint64_t index) const;

  const BlockMaker maker_;
  const std::uint64_t blockLimit_;
  char* const memory_;
  pthread_t threads_[kMaxThreads];
  Worker workers_[kMaxThreads];
  int started_ = 0;
  // Whether a lone drawing thread makes its blocks straight into the slots,
  // where the main thread finds them in the caches, or copies them in past
  // the caches, as the main thread's trials find faster (inPlaceChoice_, at
  // the end of windows in which it worked). Several always copy: blocks
  // made in the ring cost them more than their copies.
  std::atomic<bool> inPlace_{false};
  InPlaceChoice inPlaceChoice_;
  Own own_[2];     // the main thread's alone
  int ahead_ = 0;  // which of own_ may hold a block made ahead

  // The main thread's watch of its windows.
  Pacer pacer_{0};
  Window window_;
  // The clocks at a window's start or end: the wall's, the main thread's
  // time lost and time asleep (waiting for its reader, say) so far, and
  // the idle time of mask_'s processors (-1 where unknown).
  struct Moment {
    std::int64_t wall, lost, asleep, idle;
  };
  Moment momentAt(std::int64_t wall);
  Moment windowStart_{};
  ThreadTimes mainTimes_;  // of the main thread, which builds this
  cpu_set_t mask_;         // the threads' processors, read at each window's end
  IdleTime idleTime_;      // of mask_'s processors
  int settling_ = 0;       // blocks to take after a change before a window starts

  SlotState slots_[kSlots];
  alignas(64) std::atomic<std::uint64_t> next_{0};       // the next block to claim
  alignas(64) std::atomic<std::uint64_t> givenBack_{0};  // blocks the main thread is done with
  alignas(64) std::atomic<std::uint32_t> wakes_{0};      // where threads nap for a free slot
  std::atomic<bool> stop_{false};
  alignas(64) std::atomic<std::uint32_t> working_{0};  // threads that may claim blocks
  std::atomic<std::uint32_t> parked_{0};               // where the others sleep
};

}  // namespace quarnel::random
