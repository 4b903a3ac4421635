// The batch kernels with 256-bit integer vectors. This unit alone is compiled
// for AVX2, and is entered only through avx2Kernels() once the processor is
// known to have AVX2. It includes only headers of constants and plain data,
// so that it defines no inline function of ours, which the linker could pick
// for callers elsewhere; a test checks its object for weak symbols.
#include <immintrin.h>

#include <type_traits>

#include "random/engine/expansion.hpp"
#include "random/engine/kernels.hpp"
#include "random/generator_constants.hpp"

namespace quarnel::random {
namespace {

constexpr int kVectors = static_cast<int>(kLanes / 8);
constexpr std::size_t kGroupsPerWord = 32 / kLanes;
static_assert(kVectors == 2, "a group of steps is one byte of two-step draws");

struct Jump {
  __m256i modulus, factor, shoup;
};

Jump broadcast(const ComponentJump& j) {
  return {_mm256_set1_epi32(static_cast<int>(j.modulus)),
          _mm256_set1_epi32(static_cast<int>(j.factor)),
          _mm256_set1_epi32(static_cast<int>(j.shoup))};
}

// shoupMulMod in every 32-bit lane. Its conditional subtraction is an
// unsigned minimum of r and r − modulus, which wraps above r when r is
// already reduced.
[[gnu::always_inline]] inline __m256i advance(__m256i s, const Jump& j) {
  const __m256i even = _mm256_mul_epu32(s, j.shoup);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s, 32), j.shoup);
  const __m256i q = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
  const __m256i r =
      _mm256_sub_epi32(_mm256_mullo_epi32(s, j.factor), _mm256_mullo_epi32(q, j.modulus));
  return _mm256_min_epu32(r, _mm256_sub_epi32(r, j.modulus));
}

// foldedDifference in every lane: a difference of zero or below (signed, as
// the states are below 2^31) takes kFold added.
[[gnu::always_inline]] inline __m256i value(__m256i s1, __m256i s2) {
  const __m256i z = _mm256_sub_epi32(s1, s2);
  const __m256i folded = _mm256_cmpgt_epi32(_mm256_set1_epi32(1), z);
  return _mm256_add_epi32(z, _mm256_and_si256(folded, _mm256_set1_epi32(kFold)));
}

struct State {
  __m256i s1[kVectors];
  __m256i s2[kVectors];
  Jump j1, j2;
};

void store(const State& st, LaneStart& start) {
  for (int v = 0; v < kVectors; ++v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(start.s1 + 8 * v), st.s1[v]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(start.s2 + 8 * v), st.s2[v]);
  }
}

State load(const LaneStart& start) {
  State st{};
  for (int v = 0; v < kVectors; ++v) {
    st.s1[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.s1 + 8 * v));
    st.s2[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.s2 + 8 * v));
  }
  st.j1 = broadcast(start.jump1);
  st.j2 = broadcast(start.jump2);
  return st;
}

// Every lane kLanes steps on.
[[gnu::always_inline]] inline void advance(State& st) {
  for (int v = 0; v < kVectors; ++v) {
    st.s1[v] = advance(st.s1[v], st.j1);
    st.s2[v] = advance(st.s2[v], st.j2);
  }
}

// The next group of step values: vector v holds steps 8v to 8v + 7.
[[gnu::always_inline]] inline void nextValues(State& st, __m256i* x) {
  for (int v = 0; v < kVectors; ++v) x[v] = value(st.s1[v], st.s2[v]);
  advance(st);
}

// Where the outcomes go, eight draws at a time (bit j set where draw j of
// the eight gives 0): packed into words, or expanded into stream bytes.
struct BitSink {
  std::uint32_t* bits;
  std::uint32_t word = 0;
  unsigned filled = 0;
  [[gnu::always_inline]] void put(unsigned zeros) {
    word |= zeros << filled;
    filled += 8;
    if (filled == 32) {
      *bits++ = word;
      word = 0;
      filled = 0;
    }
  }
};

struct ByteSink {
  char* bottom;
  [[gnu::always_inline]] void put(unsigned zeros) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kExpansion.bytes[zeros]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom - 16), bytes);
    bottom -= kExpansion.length[zeros];
  }
};

// One-step draws by the test of oneStepZero (x the step value, or the plain
// difference of the components for a fold-free test), without the rotation,
// which these vectors lack: rotr(y, shift) ≤ limit holds exactly when the
// low shift bits of u are zero (y has u's low bits, the inverse being odd)
// and y ≤ limit · 2^shift. The comparison takes one signed compare:
// adding 2^31 to u adds 2^31 · inverse ≡ 2^31 to y (and nothing to
// u · 2^(32 − shift) for shift ≥ 1), and flipping the top bits of both sides
// turns the unsigned order into the signed one. A power of two needs the low
// bits alone. A large size with one or two multiples in reach compares the
// plain differences of the components with those of the zeros.
enum class Size { kOdd, kEven, kPowerOfTwo, kOneMultiple, kTwoMultiples };

template <Size kSize, bool kFold, class Sink>
Sink oneStep(LaneStart& start, const OneStepTest& test, std::size_t words, Sink sink) {
  State st = load(start);
  constexpr std::uint32_t kTop = 0x80000000u;
  const __m256i offset = _mm256_set1_epi32(static_cast<int>(test.offset + kTop));
  const __m256i inverse = _mm256_set1_epi32(static_cast<int>(test.inverse));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>((test.limit << test.shift) ^ kTop));
  const __m128i up = _mm_cvtsi32_si128(static_cast<int>(32 - test.shift));
  __m256i at[4];
  for (int i = 0; i < 4; ++i) at[i] = _mm256_set1_epi32(static_cast<int>(test.differences[i]));
  for (std::size_t g = 0; g < words * kGroupsPerWord; ++g) {
    // The outcomes first, then the steps: the old states die early, which
    // keeps every value in a register.
    unsigned zeros[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      if (kSize == Size::kOneMultiple || kSize == Size::kTwoMultiples) {
        const __m256i z = _mm256_sub_epi32(st.s1[v], st.s2[v]);
        __m256i zero = _mm256_or_si256(_mm256_cmpeq_epi32(z, at[0]), _mm256_cmpeq_epi32(z, at[1]));
        if (kSize == Size::kTwoMultiples)
          zero = _mm256_or_si256(
              zero, _mm256_or_si256(_mm256_cmpeq_epi32(z, at[2]), _mm256_cmpeq_epi32(z, at[3])));
        zeros[v] = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(zero)));
        continue;
      }
      const __m256i x = kFold ? value(st.s1[v], st.s2[v]) : _mm256_sub_epi32(st.s1[v], st.s2[v]);
      const __m256i u = _mm256_add_epi32(x, offset);
      if (kSize == Size::kOdd) {
        const __m256i above = _mm256_cmpgt_epi32(_mm256_mullo_epi32(u, inverse), limit);
        zeros[v] = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(above))) & 0xFF;
      } else {
        __m256i zero = _mm256_cmpeq_epi32(_mm256_sll_epi32(u, up), _mm256_setzero_si256());
        if (kSize == Size::kEven)
          zero =
              _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_mullo_epi32(u, inverse), limit), zero);
        zeros[v] = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(zero)));
      }
    }
    advance(st);
    for (int v = 0; v < kVectors; ++v) sink.put(zeros[v]);
  }
  store(st, start);
  return sink;
}

// In 64-bit lanes a vector of step values holds the two steps of a draw:
// x1 in the low half, x2 in the high half; a group of steps is eight draws.
template <bool kRotate, class Sink>
Sink twoStep(LaneStart& start, const TwoStepTest& test, std::size_t words, Sink sink) {
  State st = load(start);
  const __m256i base = _mm256_set1_epi64x(kBase);
  const __m256i addend = _mm256_set1_epi64x(static_cast<long long>(test.addend));
  const __m256i inverse = _mm256_set1_epi64x(static_cast<long long>(test.inverse));
  const __m256i inverseHigh = _mm256_set1_epi64x(static_cast<long long>(test.inverse >> 32));
  const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull));
  const __m256i limit =
      _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(test.limit)), sign);
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(test.shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(64 - test.shift));
  for (std::size_t g = 0; g < words * 4; ++g) {
    __m256i x[kVectors];
    nextValues(st, x);
    unsigned above = 0;
    for (int v = 0; v < kVectors; ++v) {
      // (kBase + x1) · kBase + x2 + addend, all below 2^64
      const __m256i acc = _mm256_add_epi64(_mm256_mul_epu32(_mm256_add_epi32(x[v], base), base),
                                           _mm256_srli_epi64(x[v], 32));
      const __m256i u = _mm256_add_epi64(acc, addend);
      // u · inverse modulo 2^64 from 32-bit halves
      const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(u, 32), inverse),
                                             _mm256_mul_epu32(u, inverseHigh));
      __m256i y = _mm256_add_epi64(_mm256_mul_epu32(u, inverse), _mm256_slli_epi64(cross, 32));
      if (kRotate) y = _mm256_or_si256(_mm256_srl_epi64(y, right), _mm256_sll_epi64(y, left));
      const __m256i over = _mm256_cmpgt_epi64(_mm256_xor_si256(y, sign), limit);
      above |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(over))) << (4 * v);
    }
    sink.put(~above & 0xFF);
  }
  store(st, start);
  return sink;
}

// The two-step kernel for the test's shift: odd sizes need no rotation.
template <class Test, class Run>
void byShift(const Test& test, Run run) {
  if (test.shift == 0) {
    run(std::false_type{});
  } else {
    run(std::true_type{});
  }
}

// The one-step kernel for the kind of size.
template <bool kFold, class Sink>
void oneStepFor(LaneStart& start, const OneStepTest& test, std::size_t words, Sink& sink) {
  if (test.shift == 0) {
    sink = oneStep<Size::kOdd, kFold>(start, test, words, sink);
  } else if (test.inverse == 1) {  // the odd part is 1
    sink = oneStep<Size::kPowerOfTwo, kFold>(start, test, words, sink);
  } else {
    sink = oneStep<Size::kEven, kFold>(start, test, words, sink);
  }
}

template <class Sink>
void oneStepFor(LaneStart& start, const OneStepTest& test, std::size_t words, Sink& sink) {
  if (test.multiples == 1) {
    sink = oneStep<Size::kOneMultiple, false>(start, test, words, sink);
  } else if (test.multiples == 2) {
    sink = oneStep<Size::kTwoMultiples, false>(start, test, words, sink);
  } else if (test.foldFree) {
    oneStepFor<false>(start, test, words, sink);
  } else {
    oneStepFor<true>(start, test, words, sink);
  }
}

void oneStepBits(LaneStart& start, const OneStepTest& test, std::uint32_t* bits,
                 std::size_t words) {
  BitSink sink{bits};
  oneStepFor(start, test, words, sink);
}

char* oneStepBytes(LaneStart& start, const OneStepTest& test, char* bottom, std::size_t words) {
  ByteSink sink{bottom};
  oneStepFor(start, test, words, sink);
  return sink.bottom;
}

void twoStepBits(LaneStart& start, const TwoStepTest& test, std::uint32_t* bits,
                 std::size_t words) {
  BitSink sink{bits};
  byShift(test, [&](auto rotate) { sink = twoStep<rotate()>(start, test, words, sink); });
}

char* twoStepBytes(LaneStart& start, const TwoStepTest& test, char* bottom, std::size_t words) {
  ByteSink sink{bottom};
  byShift(test, [&](auto rotate) { sink = twoStep<rotate()>(start, test, words, sink); });
  return sink.bottom;
}

void stepValues(LaneStart& start, std::uint32_t* out, std::size_t groups) {
  State st = load(start);
  for (std::size_t g = 0; g < groups; ++g) {
    for (int v = 0; v < kVectors; ++v) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * kLanes + 8 * v),
                          value(st.s1[v], st.s2[v]));
      st.s1[v] = advance(st.s1[v], st.j1);
      st.s2[v] = advance(st.s2[v], st.j2);
    }
  }
  store(st, start);
}

}  // namespace

Kernels avx2Kernels() {
  return {"avx2", oneStepBytes, twoStepBytes, {oneStepBits, twoStepBits, stepValues}};
}

}  // namespace quarnel::random
