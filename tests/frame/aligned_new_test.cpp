// Over-aligned allocations go through the program's own allocation
// functions like every other: aligned as asked, and a refusal ends the run
// with the out-of-memory report instead of an exception nobody handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "frame/out_of_memory.hpp"

#ifdef QUARNEL_SANITIZED
// A refusal must come back to the allocation function under the sanitizer
// too, as it does from the C library; the sanitizer notes it on standard
// error first.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
constexpr const char* kFirstOnStderr = "";
#else
constexpr const char* kFirstOnStderr = "^";
#endif

namespace {

struct alignas(256) Block {
  unsigned char bytes[256];
};

bool alignedTo(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(AlignedNew, GivesTheAlignmentAskedFor) {
  const auto one = std::make_unique<Block>();
  EXPECT_TRUE(alignedTo(one.get(), alignof(Block)));
  const auto some = std::make_unique<Block[]>(7);
  EXPECT_TRUE(alignedTo(some.get(), alignof(Block)));
  // Alignments below a pointer's size are taken too.
  void* small = ::operator new (3, std::align_val_t{2});
  EXPECT_TRUE(alignedTo(small, 2));
  ::operator delete (small, std::align_val_t{2});
}

constexpr std::size_t kRefused = std::size_t{1} << 62;

// The ending every refusal leads to. Calling it also links the program's
// allocation functions into this test ahead of any a sanitizer brings.
TEST(AlignedNew, ARefusalEndsWithTheOutOfMemoryReport) {
  EXPECT_EXIT(quarnel::outOfMemory(1234), ::testing::ExitedWithCode(1),
              "^quarnel: out of memory \\(requested 1234 bytes\\)\n$");
}

TEST(AlignedNew, ARefusedAllocationEndsTheRunAsOutOfMemory) {
  const std::string report = std::string(kFirstOnStderr) +
                             "quarnel: out of memory \\(requested 4611686018427387904 bytes\\)\n$";
  EXPECT_EXIT(
      {
        void* volatile p = ::operator new (kRefused, std::align_val_t{64});
        ::operator delete (p, std::align_val_t{64});
      },
      ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(
      {
        void* volatile p = ::operator new[](kRefused, std::align_val_t{4096});
        ::operator delete[](p, std::align_val_t{4096});
      },
      ::testing::ExitedWithCode(1), report);
}

TEST(AlignedNew, TheNothrowFormsReportARefusalByNull) {
  EXPECT_EQ(::operator new (kRefused, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](kRefused, std::align_val_t{64}, std::nothrow), nullptr);
}

}  // namespace
