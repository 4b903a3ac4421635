// The replacement of every form of operator new and delete. It is linked
// into the executable (and the tests of it) as an object of its own, on
// purpose: a static library would supply it only by the accident of another
// of its symbols being needed. It never goes into libquarnel.a, whose users
// keep their own.
#include <cstdlib>
#include <new>

#include "frame/out_of_memory.hpp"

namespace quarnel {
namespace {

// posix_memalign takes any power of two from the size of a pointer up.
void* alignedAllocate(std::size_t n, std::align_val_t alignment) noexcept {
  std::size_t a = static_cast<std::size_t>(alignment);
  if (a < sizeof(void*)) a = sizeof(void*);
  void* p = nullptr;
  return ::posix_memalign(&p, a, n ? n : 1) == 0 ? p : nullptr;
}

}  // namespace
}  // namespace quarnel

// Every allocation of the program's own goes through here, so that a refusal
// ends the run with its report instead of an exception nobody handles.
void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  quarnel::outOfMemory(n);
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// The nothrow forms share the same heap, so that whichever form allocated,
// any form of delete may free; they report a refusal by returning null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

// The over-aligned forms, for types aligned beyond what malloc promises.
void* operator new(std::size_t n, std::align_val_t alignment) {
  if (void* p = quarnel::alignedAllocate(n, alignment)) return p;
  quarnel::outOfMemory(n);
}
void* operator new[](std::size_t n, std::align_val_t alignment) {
  return ::operator new(n, alignment);
}
void* operator new(std::size_t n, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return quarnel::alignedAllocate(n, alignment);
}
void* operator new[](std::size_t n, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return quarnel::alignedAllocate(n, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
