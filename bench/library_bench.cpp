// The library's lines into a caller's buffer: lines of 80 columns, freq 3,
// made in the calling thread alone and with drawing threads. Counters are
// lines and bytes per second. Beside them, the library against the program
// itself writing the same lines into /dev/null, side by side in one run, on
// one processor and on all of them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <quarnel/quarnel.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const quarnel::State kState = quarnel::State::fromSeed(13582500000000);

void LibraryLinesIntoABuffer(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  quarnel::Grid grid(80, "3", kState, {.threads = threads});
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

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kLines = 6000000;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// `quarnel 80 kLines 3 >/dev/null`, on the processors of this process.
double programSeconds() {
  const std::string height = std::to_string(kLines);
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(127);
    ::execl(QUARNEL_EXE, "quarnel", "80", height.c_str(), "3", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return seconds(Clock::now() - start);
}

// The same lines from the library, a buffer of 1 MiB at a time.
double librarySeconds(int threads) {
  const Clock::time_point start = Clock::now();
  quarnel::Grid grid(80, "3", kState, {.threads = threads});
  std::vector<char> buffer((std::size_t{1} << 20) / grid.lineSize() * grid.lineSize());
  for (std::uint64_t left = kLines; left != 0;) {
    const std::size_t n = left < buffer.size() / grid.lineSize()
                              ? static_cast<std::size_t>(left) * grid.lineSize()
                              : buffer.size();
    left -= grid.fill({buffer.data(), n});
    benchmark::DoNotOptimize(buffer.data());
  }
  return seconds(Clock::now() - start);
}

// Alternate runs of both; the counter "x program" is the library's rate
// over the program's, from their summed times.
void LibraryAgainstTheProgram(benchmark::State& state, bool oneProcessor) {
  cpu_set_t mask;
  ::sched_getaffinity(0, sizeof mask, &mask);
  int processors = CPU_COUNT(&mask);
  if (oneProcessor) {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &mask)) {
        CPU_SET(cpu, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
    processors = 1;
  }
  // As many drawing threads as the program would take on these processors.
  const int threads = processors - 1;
  double program = 0, library = 0;
  for (auto _ : state) {
    const double p = programSeconds();
    if (p < 0) {
      state.SkipWithError("the program failed");
      break;
    }
    const double l = librarySeconds(threads);
    program += p;
    library += l;
    state.SetIterationTime(l);
  }
  if (oneProcessor) ::sched_setaffinity(0, sizeof mask, &mask);
  state.counters["x program"] = library > 0 ? program / library : 0;
  state.counters["program GB/s"] =
      static_cast<double>(state.iterations() * kLines * 81) / program / 1e9;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLines * 81));
}
BENCHMARK_CAPTURE(LibraryAgainstTheProgram, oneProcessor, true)->UseManualTime()->Iterations(9);
BENCHMARK_CAPTURE(LibraryAgainstTheProgram, allProcessors, false)->UseManualTime()->Iterations(9);

}  // namespace
