// Fold moves whole words and lines between reused buffers: wrapping a long
// text must cost a handful of allocations, not one per word or character.
// Counts the allocations of the calling thread through a replaced global
// operator new, which is active only inside CountAllocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "text/fold.h"

namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tarnway::text {
namespace {

template <typename F>
int CountAllocations(F f) {
  allocations = 0;
  counting = true;
  f();
  counting = false;
  return allocations;
}

TEST(FoldAllocationTest, FewAllocationsForManyWords) {
  std::string in;
  for (int i = 0; i < 20000; ++i) {
    in += (i % 7 == 0) ? "\x1b[31mred\x1b[0m" : "word";
    in += std::string(static_cast<size_t>(i % 5), 'x');
    in += (i % 97 == 0) ? "\n\n" : (i % 13 == 0 ? "\u2420" : " ");
  }
  std::string out;
  int n = CountAllocations([&] { out = Fold(in, 80); });
  RecordProperty("allocations", n);
  EXPECT_GT(out.size(), in.size() / 2);
  EXPECT_LT(n, 20) << "allocations for 20000 words";
}

}  // namespace
}  // namespace tarnway::text
