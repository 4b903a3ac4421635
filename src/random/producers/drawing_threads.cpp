#include "random/producers/drawing_threads.hpp"

#include <signal.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/interrupt.hpp"
#include "random/producers/futex.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarnel::random {
namespace {

// Each slot and each buffer is a whole number of cache lines, room for a
// block and what its making stores below it, and ends on a line boundary.
constexpr std::size_t kLine = 64;
constexpr std::size_t kRegion = (kBlockRoom + kLine - 1) / kLine * kLine;
constexpr std::size_t kMemory = (DrawingThreads::kSlots + DrawingThreads::kMaxThreads) * kRegion;

// Stacks of their own for the threads: a kernel call needs little.
constexpr std::size_t kStack = 256 * 1024;

// The main thread looks for a block this many times before it sleeps, and
// sleeps at most this long before it looks at the interrupt flag.
constexpr int kSpins = 2000;
constexpr long kWaitNanos = 10'000'000;

// A drawing thread that finds the ring full naps this long at first, twice
// as long at each look that finds it still full, up to the last.
constexpr long kFirstNapNanos = 50'000;
constexpr long kLastNapNanos = 5'000'000;

inline void pause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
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
  const int wanted = threads < kMaxThreads ? threads : kMaxThreads;
  for (int i = 0; i < wanted; ++i) {
    Worker& w = t->workers_[i];
    w = {t.get(), memory + (kSlots + static_cast<std::size_t>(i) + 1) * kRegion};
    if (pthread_create(&t->threads_[i], attrs ? &attr : nullptr, run, &w) != 0) break;
    ++t->started_;
  }
  if (attrs) pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (t->started_ == 0) return nullptr;
  return t;
}

DrawingThreads::DrawingThreads(const BlockMaker& maker, std::uint64_t blockLimit, char* memory)
    : maker_(maker), blockLimit_(blockLimit), memory_(memory) {}

DrawingThreads::~DrawingThreads() {
  stop_.store(true);
  wakes_.fetch_add(1);
  futexWake(wakes_, INT_MAX);
  for (int i = 0; i < started_; ++i) pthread_join(threads_[i], nullptr);
  std::free(memory_);
}

void* DrawingThreads::run(void* worker) {
  const auto* w = static_cast<Worker*>(worker);
  w->owner->work(w->end);
  return nullptr;
}

char* DrawingThreads::slotEnd(std::uint64_t index) const {
  return memory_ + (index % kSlots + 1) * kRegion;
}

void DrawingThreads::work(char* end) {
  // Every byte a copy may read below a block is one of these or a kernel's.
  std::memset(end - kRegion, '|', kRegion);
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint64_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= blockLimit_) return;
    const char* bottom = maker_.make(index, end);
    if (!waitForSlot(index)) return;
    // Whole 16-byte units: the ends line up, so the bytes below the block
    // that come along are never read.
    const auto length = static_cast<std::size_t>(end - bottom);
    const std::size_t units = (length + 15) / 16 * 16;
    copyPastCaches(slotEnd(index) - units, end - units, units);
    SlotState& slot = slots_[index % kSlots];
    slot.length = static_cast<std::uint32_t>(length);
    slot.published.store(static_cast<std::uint32_t>(index + 1));
    if (awaited_.load() == index + 1) futexWake(slot.published, 1);
  }
}

// The slot of block `index` holds block index − kSlots until the main thread
// gives that back. A thread that finds it busy naps, longer each time it
// finds it still busy, and only the end of the run wakes it early: the main
// thread, which a wake costs as much as many lines, never wakes anyone, and
// a run whose output is stalled costs the threads a few wake-ups a second.
bool DrawingThreads::waitForSlot(std::uint64_t index) {
  long nap = kFirstNapNanos;
  while (givenBack_.load(std::memory_order_acquire) + kSlots <= index) {
    const std::uint32_t seen = wakes_.load();
    if (stop_.load()) return false;
    futexWait(wakes_, seen, nap);
    nap = nap < kLastNapNanos / 2 ? 2 * nap : kLastNapNanos;
  }
  return !stop_.load(std::memory_order_relaxed);
}

DrawingThreads::Block DrawingThreads::take(std::uint64_t index) {
  SlotState& slot = slots_[index % kSlots];
  const auto wanted = static_cast<std::uint32_t>(index + 1);
  for (int spins = 0; slot.published.load(std::memory_order_acquire) != wanted; ++spins) {
    if (spins < kSpins) {
      pause();
      continue;
    }
    awaited_.store(index + 1);
    const std::uint32_t seen = slot.published.load();
    if (seen != wanted) futexWait(slot.published, seen, kWaitNanos);
    awaited_.store(0, std::memory_order_relaxed);
    checkpoint();
  }
  const char* top = slotEnd(index);
  return {top - slot.length, top};
}

void DrawingThreads::giveBack(std::uint64_t index) {
  givenBack_.store(index + 1, std::memory_order_release);
}

}  // namespace quarnel::random
