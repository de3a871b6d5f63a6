// Benchmarks of command processing: matching words against 100 candidates,
// and whole in-process commands (tokenise, lock, run, deliver to a writer
// that keeps the bytes in memory). Each reports heap allocations per
// iteration ("allocs").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "stats/player_list.h"

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

// Counting every allocation of the process; GCC cannot see that the
// replaced new and delete below belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size > 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace tarnway::cmd {
namespace {

// Counts allocations over the timed loop.
class AllocCounter {
 public:
  explicit AllocCounter(benchmark::State& state)
      : state_(state), start_(allocations.load()) {}
  ~AllocCounter() {
    state_.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - start_),
                           benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  int64_t start_;
};

const char* const kColours[] = {"RED", "GREEN", "BLUE", "WHITE", "BLACK"};

// 100 candidates: balls, boxes and coins in five colours.
std::vector<has::ThingPtr> hundredThings() {
  const char* const kinds[] = {"ball", "box", "coin", "stone"};
  std::vector<has::ThingPtr> things;
  for (int i = 0; i < 100; ++i) {
    std::string colour = "+";
    colour += kColours[i % 5];
    things.push_back(attr::NewThingWith(attr::NewAlias(
        {std::string_view(kinds[i % 4]), std::string_view(colour)})));
  }
  return things;
}

void BM_Match(benchmark::State& state, std::vector<std::string> words) {
  auto things = hundredThings();
  AllocCounter count(state);
  for (auto _ : state) {
    auto matched = Match(words, things);
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK_CAPTURE(BM_Match, Alias, std::vector<std::string>{"BALL"});
BENCHMARK_CAPTURE(BM_Match, QualifierOrdinal,
                  std::vector<std::string>{"3RD", "WHITE", "COIN"});
BENCHMARK_CAPTURE(BM_Match, Unknown, std::vector<std::string>{"XYZZY"});
BENCHMARK_CAPTURE(BM_Match, All, std::vector<std::string>{"ALL", "STONE"});

void BM_MatchAll(benchmark::State& state) {
  auto things = hundredThings();
  std::vector<std::string> words{"RED", "BALL", "2", "BLUE", "BOX", "COIN"};
  AllocCounter count(state);
  for (auto _ : state) {
    auto matched = MatchAll(words, things);
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK(BM_MatchAll);

// A connection's output kept in memory; shared lines are taken as they are,
// as a connection does, so the count is the command's own.
class BufferWriter : public has::Writer {
 public:
  has::WriteResult Write(std::string_view bytes) override {
    out_.assign(bytes);
    return {bytes.size(), std::nullopt};
  }
  has::WriteResult WritePrompted(std::string_view text,
                                 std::string_view prompt) override {
    out_.assign(text);
    out_.append(prompt);
    return {out_.size(), std::nullopt};
  }
  has::WriteResult WriteAroundLines(std::string_view before,
                                    std::span<const has::LinesRun>,
                                    std::string_view after,
                                    std::string_view prompt) override {
    return WritePrompted(before.size() > after.size() ? before : after, prompt);
  }

 private:
  std::string out_;
};

// A command like LOOK: one message to the actor and one to the observers.
void benchLook(State& s) {
  s.msg.Actor->Send("\x1b[36m", "A room", "\x1b[0m");
  s.msg.Actor->Send("A plain room with nothing in it.");
  s.msg.Observer->SendInfo("Someone looks around.");
  s.ok = true;
}

// Walks through the exit named by the first word, taking the second lock.
void benchGo(State& s) {
  uint8_t dir = s.words[0] == "N" ? attr::kNorth : attr::kSouth;
  has::InventoryPtr to = attr::FindExits(*s.where->Parent()).LeadsTo(dir);
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return;
  }
  s.where->Move(*s.actor, *to);
  s.msg.Actor->SendGood("You go.");
  s.msg.Observer->SendInfo("Someone leaves.");
  s.msg.Observers.Filter({to.get()}).SendInfo("Someone arrives.");
}

struct World {
  std::shared_ptr<BufferWriter> out = std::make_shared<BufferWriter>();
  std::shared_ptr<BufferWriter> other_out = std::make_shared<BufferWriter>();
  has::ThingPtr here = room("Here"), there = room("There");
  has::ThingPtr player = person("bob", out);
  has::ThingPtr other = person("ann", other_out);

  World() {
    Install();
    AddHandler(benchLook, {"BENCHLOOK"});
    AddHandler(benchGo, {"BENCHGO"});
    attr::FindExits(*here).AutoLink(attr::kNorth,
                                    attr::FindInventory(*there).Ptr());
    place(player, here);
    place(other, here);
  }
  static has::ThingPtr room(std::string name) {
    return attr::NewThingWith(attr::NewName(std::move(name)),
                              attr::NewInventory(), attr::NewExits());
  }
  static has::ThingPtr person(std::string name,
                              const std::shared_ptr<has::Writer>& w) {
    return attr::NewThingWith(attr::NewName(std::move(name)),
                              attr::NewPlayer(w), attr::NewInventory());
  }
  static void place(const has::ThingPtr& t, const has::ThingPtr& where) {
    attr::FindInventory(*where).Add(t);
    attr::FindInventory(*where).Enable(*t);
  }
};

void BM_CommandLook(benchmark::State& state) {
  World w;
  AllocCounter count(state);
  for (auto _ : state) Parse(w.player, "benchlook");
}
BENCHMARK(BM_CommandLook);

// Two passes per command: the neighbour's lock is asked for first.
void BM_CommandMove(benchmark::State& state) {
  World w;
  AllocCounter count(state);
  bool north = true;
  for (auto _ : state) {
    Parse(w.player, north ? "benchgo n" : "benchgo s");
    north = !north;
  }
}
BENCHMARK(BM_CommandMove);

// The read-only mix of the load tool with the real commands: a described
// room with two exits, the player and two others in it, who carry nothing,
// and WHO listing `players` names.
struct ReadWorld {
  World w;
  std::vector<has::ThingPtr> listed;

  explicit ReadWorld(int players) {
    Install();
    attr::FindExits(*w.there).AutoLink(attr::kSouth,
                                       attr::FindInventory(*w.here).Ptr());
    w.here->Add(attr::NewDescription("A plain square room, number 5 of 300."));
    auto third = World::person("cat", w.other_out);
    World::place(third, w.here);
    for (const has::ThingPtr& p : {w.player, w.other, third}) {
      stats::Players().Add(*p);
      listed.push_back(p);
    }
    for (int i = 3; i < players; ++i) {
      auto p = World::person("player" + std::to_string(i), w.other_out);
      stats::Players().Add(*p);
      listed.push_back(std::move(p));
    }
  }
  ~ReadWorld() {
    for (const has::ThingPtr& p : listed) stats::Players().Remove(*p);
  }
};

void BM_CommandRead(benchmark::State& state, const char* line) {
  ReadWorld r(1000);
  Parse(r.w.player, line);  // the list's names are made on first use
  AllocCounter count(state);
  for (auto _ : state) Parse(r.w.player, line);
}
BENCHMARK_CAPTURE(BM_CommandRead, Look, "look");
BENCHMARK_CAPTURE(BM_CommandRead, Inventory, "inventory");
BENCHMARK_CAPTURE(BM_CommandRead, Who, "who");

void BM_CommandUnknown(benchmark::State& state) {
  World w;
  AllocCounter count(state);
  for (auto _ : state) Parse(w.player, "xyzzy plugh");
}
BENCHMARK(BM_CommandUnknown);

}  // namespace
}  // namespace tarnway::cmd

BENCHMARK_MAIN();
