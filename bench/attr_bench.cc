// The world model's hot path and footprint: the time of FindName on a Thing
// with twelve attributes (the Name first, last, or missing) with the heap
// allocations per lookup, which must be zero, and the heap bytes of a
// typical item (Name, Alias, Description, Locate), made afresh and as a
// copy of a template, and of a location or container with an empty
// Inventory. Allocations are counted by the global
// operator new below.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/gender.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "attr/writing.h"

namespace {

// Running count of blocks handed out. It only grows, so a benchmark reads it before and after its
// loop and uses the difference; relaxed order is enough because no other data depends on it.
std::atomic<int64_t> allocations{0};
std::atomic<int64_t> live_bytes{0};  // malloc_usable_size of live blocks

// Every replaced operator new ends here. A request for zero bytes becomes one byte, since
// malloc(0) may return null, which would be mistaken for running out of memory.
void* countedAlloc(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  allocations.fetch_add(1, std::memory_order_relaxed);
  // The usable size can exceed n because the allocator rounds up. Adding that figure lets
  // countedFree subtract the same amount for the block without a size header of our own.
  live_bytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)),
                       std::memory_order_relaxed);
  return p;
}

void countedFree(void* p) {
  if (p == nullptr) return;
  // The size has to be read before free, as the block may not be examined afterwards.
  live_bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)),
                       std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // The function is noexcept, so the bad_alloc thrown by countedAlloc must be turned into null
  // here or it would end the process.
  try {
    return countedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
// The size passed in is ignored: it is the requested size, while live_bytes was raised by the
// usable size.
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace {

using namespace tarnway;

enum class NameAt { kFirst, kLast, kMissing };

// Twelve attributes, with the Name first, last or not there at all (then a
// second Writing takes its place).
has::ThingPtr twelve(NameAt at) {
  // Eleven attributes are the same in each case, and exactly one of the three conditions adds the
  // twelfth, so the lists differ in the Name but not in length.
  std::vector<has::AttributePtr> list;
  if (at == NameAt::kFirst) list.push_back(attr::NewName("a small red ball"));
  list.push_back(attr::NewAlias({"ball", "+red", "+small"}));
  list.push_back(attr::NewDescription("A small red ball, slightly worn."));
  list.push_back(attr::NewWriting("Property of the guild."));
  list.push_back(attr::NewGender(0));
  list.push_back(attr::NewVetoes({attr::NewVeto("JUNK", "No.")}));
  list.push_back(attr::NewNarrative());
  list.push_back(attr::NewInventory());
  list.push_back(attr::NewPlayer(nullptr));
  list.push_back(attr::NewDescription("Another description."));
  list.push_back(attr::NewWriting("More writing."));
  list.push_back(attr::NewLocate(nullptr, nullptr));
  if (at == NameAt::kLast) list.push_back(attr::NewName("a small red ball"));
  if (at == NameAt::kMissing) list.push_back(attr::NewWriting("Twelfth."));
  return attr::NewThing(std::move(list));
}

void BM_FindName(benchmark::State& state) {
  // The benchmark arguments 0, 1 and 2 map to NameAt in declaration order, so reordering the
  // enumerators would mislabel the results.
  has::ThingPtr t = twelve(static_cast<NameAt>(state.range(0)));
  // Read after the Thing is built, so that its construction does not count towards the lookups.
  const int64_t before = allocations.load();
  for (auto _ : state) {
    has::Name& name = attr::FindName(*t);
    benchmark::DoNotOptimize(&name);
  }
  const int64_t allocs = allocations.load() - before;
  state.counters["allocs_per_lookup"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindName)->ArgName("first0_last1_missing2")->DenseRange(0, 2);

// Searches an Inventory of 21 Things in which the one match was put last in the list, behind
// twenty that do not match. The search word is in upper case and the alias is given in lower case.
void BM_SearchAlias(benchmark::State& state) {
  std::vector<has::ThingPtr> items;
  for (int i = 0; i < 20; ++i) {
    items.push_back(attr::NewThingWith(attr::NewName("a pebble"),
                                       attr::NewAlias({"pebble"})));
  }
  items.push_back(
      attr::NewThingWith(attr::NewName("a ball"), attr::NewAlias({"ball"})));
  // The room stays in a local variable for the whole benchmark because inv is a reference to the
  // Inventory inside it.
  has::ThingPtr room = attr::NewThingWith(attr::NewInventory(items));
  has::Inventory& inv = attr::FindInventory(*room);
  const int64_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(inv.Search("BALL"));
  state.counters["allocs_per_search"] =
      static_cast<double>(allocations.load() - before) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_SearchAlias);

// Heap bytes kept per Thing made by `make`, averaged over many.
template <typename Make>
void footprint(benchmark::State& state, Make make) {
  // A large number evens out the odd block. If live_bytes grows by 5,120,000 over 10,000 Things,
  // the result is 512 bytes per Thing.
  constexpr int kThings = 10000;
  double bytes = 0;
  double blocks = 0;
  for (auto _ : state) {
    std::vector<has::ThingPtr> things;
    // Reserved before the counters are read: the vector's own buffer is then left out of the
    // figures, and push_back never has to grow it.
    things.reserve(kThings);
    const int64_t live_before = live_bytes.load();
    const int64_t allocs_before = allocations.load();
    for (int i = 0; i < kThings; ++i) things.push_back(make());
    // The Things are still alive here, so this is the memory they keep; temporaries freed inside
    // make cancel out. Each pass overwrites the value, and the last one is reported.
    bytes = static_cast<double>(live_bytes.load() - live_before) / kThings;
    // Unlike the bytes, this includes blocks that were already freed again, such as temporary
    // lists built while making a Thing.
    blocks = static_cast<double>(allocations.load() - allocs_before) / kThings;
    // Destroying the Things is kept out of the measured time. Without the clear they would die at
    // the end of the scope, after timing had resumed.
    state.PauseTiming();
    things.clear();
    state.ResumeTiming();
  }
  state.counters["bytes_per_thing"] = bytes;
  state.counters["allocs_per_thing"] = blocks;
}

void BM_ItemFootprint(benchmark::State& state) {
  footprint(state, [] {
    return attr::NewThingWith(
        attr::NewName("a small red ball"),
        attr::NewAlias({"ball", "+red", "+small"}),
        attr::NewDescription("A small red ball, slightly worn and scuffed, "
                             "just the right size for a game of catch."),
        attr::NewLocate(nullptr, nullptr));
  });
}
// The pass count is fixed because each pass already builds 10,000 Things, and the counters come
// from a single pass rather than from a total.
BENCHMARK(BM_ItemFootprint)->Iterations(3);

// The same item as copies of one template, as a zone places them and a
// reset spawns them: the copies share the template's texts and words.
void BM_ItemCopyFootprint(benchmark::State& state) {
  has::ThingPtr tmpl = attr::NewThingWith(
      attr::NewName("a small red ball"),
      attr::NewAlias({"ball", "+red", "+small"}),
      attr::NewDescription("A small red ball, slightly worn and scuffed, "
                           "just the right size for a game of catch."));
  footprint(state, [&tmpl] {
    has::ThingPtr copy = tmpl->DeepCopy();
    copy->Add(attr::NewLocate(nullptr, nullptr));
    return copy;
  });
}
BENCHMARK(BM_ItemCopyFootprint)->Iterations(3);

void BM_LocationFootprint(benchmark::State& state) {
  footprint(state, [] {
    return attr::NewThingWith(
        attr::NewName("Fireplace"),
        attr::NewDescription("You are standing in the tavern by a large "
                             "fireplace. A warm fire crackles in the grate."),
        attr::NewInventory());
  });
}
BENCHMARK(BM_LocationFootprint)->Iterations(3);

void BM_ContainerFootprint(benchmark::State& state) {
  footprint(state, [] {
    return attr::NewThingWith(
        attr::NewName("a wooden chest"), attr::NewAlias({"chest", "+wooden"}),
        attr::NewDescription("A sturdy wooden chest bound with iron."),
        attr::NewLocate(nullptr, nullptr), attr::NewInventory());
  });
}
BENCHMARK(BM_ContainerFootprint)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
