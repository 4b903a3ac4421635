// The batch kernels with 256-bit integer vectors. This unit alone is compiled
// for AVX2; it includes nothing with inline code but the intrinsics, and is
// entered only through avx2Kernels() once the processor is known to have AVX2.
#include <immintrin.h>

#include "random/engine_kernels.hpp"

namespace quarnel::random {
namespace {

constexpr int kVectors = static_cast<int>(kLanes / 8);

struct Jump {
  __m256i modulus, factor, shoup;
};

Jump broadcast(const ComponentJump& j) {
  return {_mm256_set1_epi32(static_cast<int>(j.modulus)),
          _mm256_set1_epi32(static_cast<int>(j.factor)),
          _mm256_set1_epi32(static_cast<int>(j.shoup))};
}

// s · factor mod modulus in every 32-bit lane, by Shoup's method: the
// quotient from the precomputed ⌊factor · 2^32 / modulus⌋ is exact or one
// short, so the remainder, computed modulo 2^32, lies in [0, 2 · modulus).
[[gnu::always_inline]] inline __m256i advance(__m256i s, const Jump& j) {
  const __m256i even = _mm256_mul_epu32(s, j.shoup);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s, 32), j.shoup);
  const __m256i q = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
  const __m256i r =
      _mm256_sub_epi32(_mm256_mullo_epi32(s, j.factor), _mm256_mullo_epi32(q, j.modulus));
  return _mm256_min_epu32(r, _mm256_sub_epi32(r, j.modulus));
}

// s1 − s2 folded into [1, m1 − 1]: a difference of zero or below wraps to a
// large unsigned number, and adding m1 − 1 brings it below 2^31.
[[gnu::always_inline]] inline __m256i value(__m256i s1, __m256i s2) {
  const __m256i z = _mm256_sub_epi32(s1, s2);
  return _mm256_min_epu32(z, _mm256_add_epi32(z, _mm256_set1_epi32(2147483562)));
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

// The next group of step values: vector v holds steps 8v to 8v + 7.
[[gnu::always_inline]] inline void nextValues(State& st, __m256i* x) {
  for (int v = 0; v < kVectors; ++v) {
    x[v] = value(st.s1[v], st.s2[v]);
    st.s1[v] = advance(st.s1[v], st.j1);
    st.s2[v] = advance(st.s2[v], st.j2);
  }
}

template <bool kRotate>
void oneStepBitsOf(LaneStart& start, const OneStepTest& test, std::uint32_t* bits,
                   std::size_t groups) {
  State st = load(start);
  const __m256i offset = _mm256_set1_epi32(static_cast<int>(test.offset));
  const __m256i inverse = _mm256_set1_epi32(static_cast<int>(test.inverse));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(test.limit));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(test.shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(32 - test.shift));
  for (std::size_t g = 0; g < groups; ++g) {
    __m256i x[kVectors];
    nextValues(st, x);
    std::uint32_t word = 0;
    for (int v = 0; v < kVectors; ++v) {
      __m256i y = _mm256_mullo_epi32(_mm256_add_epi32(x[v], offset), inverse);
      if (kRotate) y = _mm256_or_si256(_mm256_srl_epi32(y, right), _mm256_sll_epi32(y, left));
      const __m256i zero = _mm256_cmpeq_epi32(_mm256_min_epu32(y, limit), y);
      word |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(zero))) << (8 * v);
    }
    bits[g] = word;
  }
  store(st, start);
}

void oneStepBits(LaneStart& start, const OneStepTest& test, std::uint32_t* bits,
                 std::size_t groups) {
  if (test.shift == 0) {
    oneStepBitsOf<false>(start, test, bits, groups);
  } else {
    oneStepBitsOf<true>(start, test, bits, groups);
  }
}

// In 64-bit lanes a vector of step values holds the two steps of a draw:
// x1 in the low half, x2 in the high half.
template <bool kRotate>
void twoStepBitsOf(LaneStart& start, const TwoStepTest& test, std::uint32_t* bits,
                   std::size_t groups) {
  State st = load(start);
  const __m256i base = _mm256_set1_epi64x(2147483561);
  const __m256i addend = _mm256_set1_epi64x(static_cast<long long>(test.addend));
  const __m256i inverse = _mm256_set1_epi64x(static_cast<long long>(test.inverse));
  const __m256i inverseHigh = _mm256_set1_epi64x(static_cast<long long>(test.inverse >> 32));
  const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull));
  const __m256i limit =
      _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(test.limit)), sign);
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(test.shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(64 - test.shift));
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint32_t word = 0;
    for (int half = 0; half < 2; ++half) {
      __m256i x[kVectors];
      nextValues(st, x);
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
        const __m256i above = _mm256_cmpgt_epi64(_mm256_xor_si256(y, sign), limit);
        const auto mask =
            static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(above)));
        word |= (~mask & 0xF) << (16 * half + 4 * v);
      }
    }
    bits[g] = word;
  }
  store(st, start);
}

void twoStepBits(LaneStart& start, const TwoStepTest& test, std::uint32_t* bits,
                 std::size_t groups) {
  if (test.shift == 0) {
    twoStepBitsOf<false>(start, test, bits, groups);
  } else {
    twoStepBitsOf<true>(start, test, bits, groups);
  }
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
  return {"avx2", oneStepBits, twoStepBits, stepValues};
}

}  // namespace quarnel::random
