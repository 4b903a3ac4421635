// The draw engines per class of freq: the kernels alone, the batch producer
// with its lines, and the one-draw-at-a-time path they replace. Counters are
// draws (or steps) per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/build_line.hpp"
#include "grid/one_at_a_time_draws.hpp"
#include "grid/take_line.hpp"
#include "random/draw.hpp"
#include "random/engine/divisor.hpp"
#include "random/engine/kernels.hpp"
#include "random/engine/lanes.hpp"
#include "random/producers/batch_producer.hpp"

namespace quarnel::random {
namespace {

constexpr StdGen kStart{1813953913, 6325};

Kernels kernelSet(int index) {
  Kernels sets[4];
  const int n = availableKernels(sets, 4);
  return sets[index < n ? index : n - 1];
}

OneStepTest oneStepTestOf(const char* freq) {
  const DrawPlan plan = planDraw(mpz_class(freq));
  return oneStepTest(static_cast<std::uint32_t>(plan.size.get_ui()),
                     static_cast<std::uint32_t>(plan.target.get_ui()));
}

void oneStepKernel(benchmark::State& state, const char* freq) {
  const Kernels k = kernelSet(static_cast<int>(state.range(0)));
  state.SetLabel(k.name);
  const OneStepTest test = oneStepTestOf(freq);
  LaneStart lanes = laneStart(kStart);
  std::vector<std::uint32_t> bits(512);
  for (auto _ : state) {
    k.testProbes.oneStepBits(lanes, test, bits.data(), bits.size());
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["draws"] = benchmark::Counter(static_cast<double>(state.iterations() * 512 * 32),
                                               benchmark::Counter::kIsRate);
}

// The same draws written out as stream bytes, as the program makes them.
void oneStepBytesKernel(benchmark::State& state, const char* freq) {
  const Kernels k = kernelSet(static_cast<int>(state.range(0)));
  state.SetLabel(k.name);
  const OneStepTest test = oneStepTestOf(freq);
  LaneStart lanes = laneStart(kStart);
  std::vector<char> bytes(16 + 2 * 512 * 32);
  for (auto _ : state) {
    char* bottom = k.oneStepBytes(lanes, test, bytes.data() + bytes.size(), 512);
    benchmark::DoNotOptimize(bottom);
  }
  state.counters["draws"] = benchmark::Counter(static_cast<double>(state.iterations() * 512 * 32),
                                               benchmark::Counter::kIsRate);
}

void stepKernel(benchmark::State& state) {
  const Kernels k = kernelSet(static_cast<int>(state.range(0)));
  state.SetLabel(k.name);
  LaneStart lanes = laneStart(kStart);
  std::vector<std::uint32_t> values(512 * kLanes);
  for (auto _ : state) {
    k.testProbes.stepValues(lanes, values.data(), 512);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["steps"] = benchmark::Counter(
      static_cast<double>(state.iterations() * values.size()), benchmark::Counter::kIsRate);
}

// Lines of width 80 from the batch producer with the best kernels: what the
// program does for each line apart from writing it.
void streamLines(benchmark::State& state, const char* freq) {
  const DrawPlan plan = planDraw(mpz_class(freq));
  BatchProducer producer(plan, kStart, bestKernels());
  char line[80];
  for (auto _ : state) {
    takeLine(line, sizeof line, producer);
    benchmark::DoNotOptimize(line);
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 81), benchmark::Counter::kIsRate);
}

// The same lines one draw at a time, as the reference path makes them.
void perDrawLines(benchmark::State& state, const char* freq) {
  OneAtATimeDraws draws(planDraw(mpz_class(freq)), kStart);
  char line[80];
  for (auto _ : state) {
    buildLine(line, sizeof line, draws);
    benchmark::DoNotOptimize(line);
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 81), benchmark::Counter::kIsRate);
}

// Kernel sets by index: 0 scalar, 1 the widest this processor has.
BENCHMARK_CAPTURE(oneStepKernel, freq3, "3")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(oneStepKernel, freq0, "0")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(oneStepKernel, freq1000, "1000")->Arg(1);
BENCHMARK_CAPTURE(oneStepBytesKernel, freq3, "3")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(oneStepBytesKernel, freq0, "0")->Arg(1);
BENCHMARK_CAPTURE(oneStepBytesKernel, freq1000, "1000")->Arg(1);
BENCHMARK(stepKernel)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(streamLines, freq3, "3");
BENCHMARK_CAPTURE(streamLines, freq2, "2");
BENCHMARK_CAPTURE(streamLines, freqMinus5, "-5");
BENCHMARK_CAPTURE(streamLines, freq2147483560, "2147483560");
BENCHMARK_CAPTURE(streamLines, twoSteps, "2147483561");
BENCHMARK_CAPTURE(streamLines, twoStepsLast, "4611685644765240720");
BENCHMARK_CAPTURE(perDrawLines, freq3, "3");
BENCHMARK_CAPTURE(perDrawLines, twoSteps, "2147483561");
BENCHMARK_CAPTURE(perDrawLines, threeSteps, "4611685644765240721");

}  // namespace
}  // namespace quarnel::random
