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
__m256i advance(__m256i s, const Jump& j) {
  const __m256i even = _mm256_mul_epu32(s, j.shoup);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s, 32), j.shoup);
  const __m256i q = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
  const __m256i r =
      _mm256_sub_epi32(_mm256_mullo_epi32(s, j.factor), _mm256_mullo_epi32(q, j.modulus));
  return _mm256_min_epu32(r, _mm256_sub_epi32(r, j.modulus));
}

// s1 − s2 folded into [1, m1 − 1]: a difference of zero or below wraps to a
// large unsigned number, and adding m1 − 1 brings it below 2^31.
__m256i value(__m256i s1, __m256i s2) {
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

void oneStepBits(LaneStart& start, const OneStepTest& test, std::uint32_t* bits,
                 std::size_t groups) {
  State st = load(start);
  const __m256i offset = _mm256_set1_epi32(static_cast<int>(test.offset));
  const __m256i inverse = _mm256_set1_epi32(static_cast<int>(test.inverse));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(test.limit));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(test.shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(32 - test.shift));
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint32_t word = 0;
    for (int v = 0; v < kVectors; ++v) {
      const __m256i x = value(st.s1[v], st.s2[v]);
      st.s1[v] = advance(st.s1[v], st.j1);
      st.s2[v] = advance(st.s2[v], st.j2);
      const __m256i y = _mm256_mullo_epi32(_mm256_add_epi32(x, offset), inverse);
      const __m256i r = _mm256_or_si256(_mm256_srl_epi32(y, right), _mm256_sll_epi32(y, left));
      const __m256i zero = _mm256_cmpeq_epi32(_mm256_min_epu32(r, limit), r);
      word |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(zero))) << (8 * v);
    }
    bits[g] = word;
  }
  store(st, start);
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
  return {"avx2", oneStepBits, stepValues};
}

}  // namespace quarnel::random
