/*
 * Backs GMP's memory with the malloc heap and ends the run through outOfMemory when a request is
 * refused.
 */
#include "frame/gmp_allocator.hpp"

#include <gmp.h>

#include <cstdlib>

#include "frame/out_of_memory.hpp"

namespace quarnel {
namespace {

void* gmpAllocate(std::size_t n) {
  if (void* p = std::malloc(n)) return p;
  // GMP does not check for null, so a refusal must not return to it.
  outOfMemory(n);
}

void* gmpReallocate(void* old, std::size_t, std::size_t n) {
  if (void* p = std::realloc(old, n)) return p;
  outOfMemory(n);
}

void gmpFree(void* p, std::size_t) {
  std::free(p);
}

}  // namespace

void installGmpAllocator() {
  mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree);
}

}  // namespace quarnel
