// The library's lines into a caller's buffer: lines of 80 columns, freq 3,
// made in the calling thread alone and with drawing threads. Counters are
// lines and bytes per second.
#include <benchmark/benchmark.h>

#include <quarnel/quarnel.hpp>

#include <vector>

namespace {

void LibraryLinesIntoABuffer(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  quarnel::Grid grid(80, "3", quarnel::State::fromSeed(13582500000000), {.threads = threads});
  std::vector<char> buffer(1 << 20);  // 12945 lines of 81 bytes a call
  std::uint64_t lines = 0;
  for (auto _ : state) {
    lines += grid.fill(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(lines * grid.lineSize()));
}
BENCHMARK(LibraryLinesIntoABuffer)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime();

}  // namespace
