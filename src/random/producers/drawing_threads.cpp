#include "random/producers/drawing_threads.hpp"

#include <sched.h>
#include <signal.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/interrupt.hpp"
#include "random/producers/first_processors.hpp"
#include "random/producers/futex.hpp"
#include "random/producers/run_readings.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarnel::random {
namespace {

// Each slot and each buffer is a whole number of cache lines, room for a
// block and what its making stores below it, and ends on a line boundary:
// the slots, then the threads' buffers, then the main thread's two.
constexpr std::size_t kLine = 64;
constexpr std::size_t kRegion = (kBlockRoom + kLine - 1) / kLine * kLine;
constexpr std::size_t kRegions = DrawingThreads::kSlots + DrawingThreads::kMaxThreads + 2;
constexpr std::size_t kMemory = kRegions * kRegion;

// Stacks of their own for the threads: a kernel call needs little.
constexpr std::size_t kStack = 256 * 1024;

// When the block it needs is being made and there is nothing else to make,
// the main thread looks for it, with a pause between looks and the clock read
// every kSpins of them, for at most about as long as a block takes to make;
// then it makes the block itself. It never sleeps there: here the wake of
// a main thread asleep for its block put it on the waking thread's
// processor, queued behind it, while its own stayed idle, and it then lost
// a share of its windows and parked threads that paid; a timed sleep that
// no thread woke did no better beside busy loops.
constexpr int kSpins = 20;
constexpr std::int64_t kWaitNanos = 60'000;

// A drawing thread that finds the ring full naps this long at first, twice
// as long at each look that finds it still full, up to the last.
constexpr long kFirstNapNanos = 50'000;
constexpr long kLastNapNanos = 5'000'000;

// The main thread's windows: 16 ms, and at least 32 blocks. A busy machine
// takes a thread off its processor for a few milliseconds at a time, alone
// or not: a window spans several such turns, so that windows with and
// without threads compare the time each really gives; and a block more or
// less moves a window's rate by no more than a few percent. After a change of the
// working threads, the blocks of one round of the ring go by before the next
// window starts: those were made before the change. The mask is read at the
// end of every window.
constexpr std::uint32_t kLeastWindowBlocks = 32;
constexpr std::int64_t kWindowNanos = 16'000'000;
constexpr int kSettleBlocks = static_cast<int>(DrawingThreads::kSlots);

constexpr std::uint64_t stateOf(std::uint64_t block) {
  // Never past 2^63 blocks, which no run reaches.
  return (block + 1) * 2;
}

inline void pause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

long longerNap(long nap) {
  return nap < kLastNapNanos / 2 ? 2 * nap : kLastNapNanos;
}

// Copies n bytes (from, to and n multiples of 16) with stores that go past
// the caches: the main thread reads the slot once, from memory, and the
// drawing thread keeps its caches for the next block. The fence orders the
// stores before whatever store publishes them.
void copyPastCaches(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  for (std::size_t i = 0; i < n; i += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(from + i)));
  _mm_sfence();
#else
  std::memcpy(to, from, n);
#endif
}

// Moves a thread just started to processor `first` (see firstProcessorOf),
// then lets it run anywhere in `mask`, the run's, again. A thread that
// cannot be moved, or has no first processor (−1), stays where the
// scheduler started it.
void startAway(pthread_t thread, int first, const cpu_set_t& mask) {
  if (first < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  if (pthread_setaffinity_np(thread, sizeof one, &one) == 0)
    pthread_setaffinity_np(thread, sizeof mask, &mask);
}

}  // namespace

std::unique_ptr<DrawingThreads> DrawingThreads::start(const BlockMaker& maker,
                                                      std::uint64_t blockLimit, int threads) {
  // Refused memory is no ending here: the run goes on in one thread.
  auto* memory = static_cast<char*>(std::aligned_alloc(kLine, kMemory));
  if (memory == nullptr) return nullptr;
  std::unique_ptr<DrawingThreads> t(new (std::nothrow) DrawingThreads(maker, blockLimit, memory));
  if (!t) {
    std::free(memory);
    return nullptr;
  }
  // The threads inherit a mask that blocks every signal: the main thread
  // takes them all. Signals that arrive meanwhile wait until it is restored.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pthread_attr_t attr;
  const bool attrs = pthread_attr_init(&attr) == 0;
  if (attrs) pthread_attr_setstacksize(&attr, kStack);
  // The run's processors: the main thread's mask (none where unknown, which
  // gives no thread a first processor).
  const cpu_set_t mask = maskOf(nullptr, 0);
  const int mainProcessor = sched_getcpu();
  const int wanted = threads < kMaxThreads ? threads : kMaxThreads;
  t->inPlace_.store(wanted == 1, std::memory_order_relaxed);
  t->working_.store(static_cast<std::uint32_t>(wanted), std::memory_order_relaxed);
  for (int i = 0; i < wanted; ++i) {
    Worker& w = t->workers_[i];
    w = {t.get(), memory + (kSlots + static_cast<std::size_t>(i) + 1) * kRegion,
         static_cast<std::uint32_t>(i)};
    if (pthread_create(&t->threads_[i], attrs ? &attr : nullptr, run, &w) != 0) break;
    startAway(t->threads_[i], firstProcessorOf(mask, mainProcessor, i), mask);
    ++t->started_;
  }
  if (attrs) pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (t->started_ == 0) return nullptr;
  t->pacer_ = Pacer(t->started_);
  t->mask_ = maskOf(t->threads_, t->started_);
  t->setWorking(t->started_);
  t->settling_ = kSettleBlocks;
  return t;
}

DrawingThreads::DrawingThreads(const BlockMaker& maker, std::uint64_t blockLimit, char* memory)
    : maker_(maker), blockLimit_(blockLimit), memory_(memory) {
  for (std::size_t i = 0; i < 2; ++i)
    own_[i] = {memory + (kRegions - 1 + i) * kRegion, nullptr, kNoBlock};
}

DrawingThreads::~DrawingThreads() {
  stop_.store(true, std::memory_order_relaxed);
  // Release: a thread that sees the new count sees the stop with it.
  wakes_.fetch_add(1, std::memory_order_release);
  futexWake(wakes_, INT_MAX);
  parked_.fetch_add(1, std::memory_order_release);
  futexWake(parked_, INT_MAX);
  for (int i = 0; i < started_; ++i) pthread_join(threads_[i], nullptr);
  std::free(memory_);
}

void* DrawingThreads::run(void* worker) {
  const auto* w = static_cast<Worker*>(worker);
  w->owner->work(w->end, w->rank);
  return nullptr;
}

char* DrawingThreads::slotEnd(std::uint64_t index) const {
  return memory_ + (index % kSlots + 1) * kRegion;
}

// A parked thread sleeps until the main thread wants more threads at work,
// or the run ends; false then.
bool DrawingThreads::mayWork(std::uint32_t rank) {
  for (;;) {
    // Acquire: pairs with setWorking's and the destructor's release of the
    // word, so a thread that sees the new word sees the count and the stop.
    const std::uint32_t seen = parked_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (rank < working_.load(std::memory_order_relaxed)) return true;
    futexWait(parked_, seen);
  }
}

void DrawingThreads::work(char* end, std::uint32_t rank) {
  // Every byte a copy may read below a block is one of these or a kernel's.
  std::memset(end - kRegion, '|', kRegion);
  while (mayWork(rank)) {
    // A claim only hands out a number no one else gets: relaxed.
    const std::uint64_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= blockLimit_) return;
    // Made ahead in the thread's own buffer, or in the slot once it is
    // free (see inPlace_). Either way the slot's bytes are the same:
    // relaxed.
    const bool inPlace = inPlace_.load(std::memory_order_relaxed);
    const char* bottom = inPlace ? nullptr : maker_.make(index, end);
    if (!waitForSlot(index)) return;
    const Hold hold = holdSlot(index);
    if (hold == Hold::kStopped) return;
    if (hold == Hold::kTaken) continue;
    // Once the main thread has given this block back (it made the block
    // itself), nothing reads the slot's bytes until a later block's are in.
    if (givenBack_.load(std::memory_order_relaxed) <= index) {
      SlotState& slot = slots_[index % kSlots];
      char* top = slotEnd(index);
      if (inPlace) {
        slot.length = static_cast<std::uint32_t>(top - maker_.make(index, top));
      } else {
        // Whole 16-byte units: the ends line up, so the bytes below the
        // block that come along are never read.
        const auto length = static_cast<std::size_t>(end - bottom);
        const std::size_t units = (length + 15) / 16 * 16;
        copyPastCaches(top - units, end - units, units);
        slot.length = static_cast<std::uint32_t>(length);
      }
    }
    publish(index);
  }
}

// The slot of block `index` holds block index − kSlots until the main thread
// gives that back. A thread that finds it busy naps, longer each time it
// finds it still busy, and only the end of the run wakes it early: the main
// thread, which a wake costs as much as many lines, never wakes anyone, and
// a run whose output is stalled costs the threads a few wake-ups a second.
bool DrawingThreads::waitForSlot(std::uint64_t index) {
  long nap = kFirstNapNanos;
  // Acquire: pairs with giveBack's release, so the main thread's last reads
  // of the slot come before this thread's writes to it.
  while (givenBack_.load(std::memory_order_acquire) + kSlots <= index) {
    // Acquire: pairs with the destructor's release of the count.
    const std::uint32_t seen = wakes_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_relaxed)) return false;
    futexWait(wakes_, seen, nap);
    nap = longerNap(nap);
  }
  return !stop_.load(std::memory_order_relaxed);
}

DrawingThreads::Hold DrawingThreads::holdSlot(std::uint64_t index) {
  SlotState& slot = slots_[index % kSlots];
  const std::uint64_t mine = stateOf(index);
  std::uint64_t seen = slot.state.load(std::memory_order_relaxed);
  long nap = kFirstNapNanos;
  for (;;) {
    // A later block there: the main thread made this one itself and moved
    // on, and the slot is another thread's now.
    if (seen >= mine) return Hold::kTaken;
    if ((seen & kWriting) == 0) {
      // Acquire: pairs with the release of the slot's last writer, whose
      // bytes come before this thread's writes to the same places.
      if (slot.state.compare_exchange_weak(seen, mine | kWriting, std::memory_order_acquire,
                                           std::memory_order_relaxed))
        return Hold::kHeld;
      continue;
    }
    // A thread that was late with the block before is still writing it
    // (the main thread made that block itself): a rare wait, napped out.
    const std::uint32_t wakes = wakes_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_relaxed)) return Hold::kStopped;
    futexWait(wakes_, wakes, nap);
    nap = longerNap(nap);
    seen = slot.state.load(std::memory_order_relaxed);
  }
}

void DrawingThreads::publish(std::uint64_t index) {
  const std::uint64_t mine = stateOf(index);
  SlotState& slot = slots_[index % kSlots];
  // Release: the bytes and their length come before the state that says
  // they are there; pairs with the main thread's acquire in published().
  slot.state.store(mine, std::memory_order_release);
}

bool DrawingThreads::published(std::uint64_t index) const {
  // Acquire: pairs with publish's release of the state.
  return slots_[index % kSlots].state.load(std::memory_order_acquire) == stateOf(index);
}

DrawingThreads::Block DrawingThreads::slotBlock(std::uint64_t index) const {
  const char* top = slotEnd(index);
  return {top - slots_[index % kSlots].length, top};
}

bool DrawingThreads::claim(std::uint64_t index) {
  std::uint64_t unclaimed = index;
  return next_.compare_exchange_strong(unclaimed, index + 1, std::memory_order_relaxed);
}

DrawingThreads::Block DrawingThreads::makeOwn(std::uint64_t index) {
  char* end = own_[1 - ahead_].end;
  return {maker_.make(index, end), end};
}

// Makes the next unclaimed block ahead while the one needed is made
// elsewhere; false when there is none worth making: past the last block, or
// so far ahead that the block needed is the late one.
bool DrawingThreads::makeAhead(std::uint64_t index) {
  Own& ahead = own_[ahead_];
  if (ahead.block != kNoBlock) return false;
  std::uint64_t next = next_.load(std::memory_order_relaxed);
  if (next >= blockLimit_ || next >= index + kSlots) return false;
  // A thread that claims it first leaves the main thread to look again.
  if (!next_.compare_exchange_strong(next, next + 1, std::memory_order_relaxed)) return true;
  ahead.bottom = maker_.make(next, ahead.end);
  ahead.block = next;
  return true;
}

bool DrawingThreads::waitBriefly(std::uint64_t index, std::int64_t since) {
  const std::int64_t until = since + kWaitNanos;
  do {
    for (int spins = 0; spins < kSpins; ++spins) {
      if (published(index)) return true;
      pause();
    }
  } while (wallNanos() < until);
  return published(index);
}

DrawingThreads::Block DrawingThreads::take(std::uint64_t index) {
  // No thread makes a block from the limit on: the main thread never waits
  // for one.
  if (index >= blockLimit_) return makeOwn(index);
  watch();
  for (;;) {
    if (published(index)) {
      ++window_.delivered;
      return slotBlock(index);
    }
    Own& ahead = own_[ahead_];
    if (ahead.block == index) {
      // This buffer is in use until the next take; the other is free.
      ahead.block = kNoBlock;
      ahead_ = 1 - ahead_;
      return {ahead.bottom, ahead.end};
    }
    if (claim(index)) return makeOwn(index);
    if (makeAhead(index)) {
      checkpoint();
      continue;
    }
    // A block claimed by a thread now parked, or late: with none at work,
    // no wait.
    if (working_.load(std::memory_order_relaxed) != 0) {
      const std::int64_t before = wallNanos();
      const bool came = waitBriefly(index, before);
      window_.lostNanos += wallNanos() - before;
      if (came) {
        ++window_.delivered;
        return slotBlock(index);
      }
    }
    // The thread that holds it is late: the main thread makes it too.
    return makeOwn(index);
  }
}

// Counts the take in the window in hand, and ends the window when it is
// full.
void DrawingThreads::watch() {
  if (settling_ > 0) {
    if (--settling_ == 0) {
      window_ = {};
      windowStart_ = momentAt(wallNanos());
    }
    return;
  }
  const std::uint32_t blocks = ++window_.blocks;
  if (blocks < kLeastWindowBlocks) return;
  const std::int64_t now = wallNanos();
  if (now - windowStart_.wall >= kWindowNanos) endWindow(now);
}

// The main thread's time lost so far is its time on a run queue, or where
// the kernel does not tell that, all its time off a processor; its time
// asleep is the rest of the wall's (its waits for blocks, which are lost,
// come off it at the window's end).
DrawingThreads::Moment DrawingThreads::momentAt(std::int64_t wall) {
  const ThreadTimes::Reading t = mainTimes_.read();
  const std::int64_t away = wall - t.onProcessor;
  return {wall, t.queued >= 0 ? t.queued : away, t.queued >= 0 ? away - t.queued : 0,
          idleTime_.nanos(mask_)};
}

void DrawingThreads::endWindow(std::int64_t now) {
  Moment end = momentAt(now);
  const Moment& start = windowStart_;
  // The window's counts are of the takes before this one.
  --window_.blocks;
  window_.wallNanos = now - start.wall;
  const std::int64_t waits = window_.lostNanos;
  window_.lostNanos += end.lost - start.lost;
  // The main thread's waits for blocks are lost time, not sleep on its
  // reader.
  const std::int64_t asleep = end.asleep - start.asleep - waits;
  window_.asleepNanos = asleep > 0 ? asleep : 0;
  window_.idleNanos = end.idle >= 0 && start.idle >= 0 ? end.idle - start.idle : -1;
  pacer_.windowEnded(window_);
  const cpu_set_t mask = maskOf(threads_, started_);
  if (!CPU_EQUAL(&mask, &mask_)) {
    // Idle times are sums over the mask's processors: the next window's
    // start is read over the new one.
    mask_ = mask;
    end.idle = idleTime_.nanos(mask_);
  }
  // One processor is the main thread's.
  pacer_.capTo(processorsIn(mask_) - 1);
  const int count = pacer_.count();
  if (started_ == 1) chooseWay(count);
  window_ = {};
  if (count != working()) {
    setWorking(count);
    settling_ = kSettleBlocks;
    return;
  }
  window_.blocks = 1;
  windowStart_ = end;
}

// The lone thread's way, judged only by windows in which it worked
// throughout and goes on working; any other window pauses the choice.
void DrawingThreads::chooseWay(int count) {
  if (working() == 1 && count == 1) {
    inPlaceChoice_.windowEnded(1e9 * window_.blocks / static_cast<double>(window_.wallNanos));
  } else {
    inPlaceChoice_.paused();
  }
  inPlace_.store(inPlaceChoice_.inPlace(), std::memory_order_relaxed);
}

void DrawingThreads::setWorking(int count) {
  const auto n = static_cast<std::uint32_t>(count);
  const std::uint32_t before = working_.exchange(n, std::memory_order_relaxed);
  // Fewer: each thread sees it before its next claim. More: the parked
  // ones are woken. Release: pairs with mayWork's acquire.
  if (n > before) {
    parked_.fetch_add(1, std::memory_order_release);
    futexWake(parked_, INT_MAX);
  }
}

void DrawingThreads::giveBack(std::uint64_t index) {
  // Release: pairs with waitForSlot's acquire.
  givenBack_.store(index + 1, std::memory_order_release);
}

}  // namespace quarnel::random
