#pragma once
// The inner loops of the batch draw engines, one set per instruction set.
// Each set lives in its own translation unit, compiled for its instructions,
// and is reached only through these plain function pointers: nothing inline
// is shared between those units, so no code built for wider instructions can
// be picked by the linker for a caller that runs without them.
#include <cstddef>
#include <cstdint>

#include "random/generator_constants.hpp"

namespace quarnel::random {

// The zero test of a one-step draw of a range of d values: the draw gives 0
// exactly when d divides u = kBase + x + addend (x the step value, addend =
// −target mod d), which is rotr(u · inverse, shift) ≤ limit modulo 2^32 (see
// oneStepZero for why).
struct OneStepTest {
  std::uint32_t offset;  // kBase + addend
  std::uint32_t inverse;
  std::uint32_t shift;
  std::uint32_t limit;
  // d divides m1 − 1: the fold of x, which adds m1 − 1 to a difference of
  // the components that is 0 or below, leaves u's residue unchanged, so u
  // may be taken from the plain difference, in (−m2, m1); u then lies in
  // [kBase − m2 + 2, 2^32) all the same. Sizes 2, 3 and 7 are such divisors.
  bool foldFree;
  // When d is large, few step values x in [1, m1 − 1] give 0: `multiples`
  // of them (counted up to 3). With at most two, the draw gives 0 exactly
  // when the plain difference s1 − s2 (modulo 2^32) is one of `differences`:
  // x itself (for a difference ≥ 1) or x − (m1 − 1) (for one ≤ 0, which the
  // fold moves up). Entries that no difference reaches do no harm.
  std::uint32_t multiples;
  std::uint32_t differences[4];
};

// The same for a two-step draw, whose accumulator kBase² + x1 · kBase + x2
// stays below 2^63, with u = acc + addend and the test modulo 2^64.
struct TwoStepTest {
  std::uint64_t addend;
  std::uint64_t inverse;
  std::uint32_t shift;
  std::uint64_t limit;
};

// The states of the next kLanes steps, lane i holding the state i + 1 steps
// ahead, and the jumps that move every lane kLanes steps on. A kernel leaves
// the lanes at the steps that follow the ones it used. Sixteen lanes are two
// vectors of each component: with their constants they fit the sixteen
// 256-bit registers, and two chains per component keep the multipliers busy
// for the length of one modular multiplication.
inline constexpr std::size_t kLanes = 16;
struct LaneStart {
  std::uint32_t s1[kLanes];
  std::uint32_t s2[kLanes];
  ComponentJump jump1;
  ComponentJump jump2;
};

// For tests (and benchmarks): the arithmetic of the byte kernels, with the
// outcomes or the step values laid bare.
struct KernelTestProbes {
  // Outcomes of words · 32 one-step draws, one bit per draw in draw order
  // (bit j of word w is draw 32w + j; 1 where the draw gives 0).
  void (*oneStepBits)(LaneStart& lanes, const OneStepTest& test, std::uint32_t* bits,
                      std::size_t words);
  // Outcomes of words · 32 two-step draws, as oneStepBits.
  void (*twoStepBits)(LaneStart& lanes, const TwoStepTest& test, std::uint32_t* bits,
                      std::size_t words);
  // The values of groups · kLanes consecutive steps.
  void (*stepValues)(LaneStart& lanes, std::uint32_t* values, std::size_t groups);
};

struct Kernels {
  const char* name;
  // The bytes of words · 32 one-step draws, appended below `bottom` in
  // reverse draw order as the draw stream holds them (the pair "><" reversed
  // for a draw that gives 0, "|" for any other); returns the new bottom.
  // Stores reach up to kExpansionSlack bytes below it.
  char* (*oneStepBytes)(LaneStart& lanes, const OneStepTest& test, char* bottom, std::size_t words);
  // The same for two-step draws.
  char* (*twoStepBytes)(LaneStart& lanes, const TwoStepTest& test, char* bottom, std::size_t words);
  KernelTestProbes testProbes;  // for tests and benchmarks alone
};

Kernels scalarKernels();
Kernels avx2Kernels();  // only where the processor has AVX2

// The widest set this processor can run, chosen when the program runs.
Kernels bestKernels();
// For tests (and benchmarks): every set this processor can run, the scalar
// one first.
int availableKernels(Kernels* out, int capacity);

}  // namespace quarnel::random
