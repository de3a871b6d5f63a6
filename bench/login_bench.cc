// Logging in a character that carries many things: the player file's records
// made into the character (AssemblePlayer), each thing put in and enabled in
// the character's inventory. Every move must cost the same however many
// things are already held, so the time grows with the count, not its square.
#include <benchmark/benchmark.h>

#include <string>

#include "attr/register.h"
#include "cmd/player_file.h"
#include "recordjar/recordjar.h"

namespace tarnway::cmd {
namespace {

// The records of a character carrying `count` stones, as a player file
// holds them after its account record.
recordjar::Jar carrierRecords(int count) {
  recordjar::Jar jar;
  std::string inventory;
  recordjar::Jar items;
  for (int i = 0; i < count; ++i) {
    const std::string ref = "#UID-S" + std::to_string(i);
    if (!inventory.empty()) inventory.push_back(' ');
    inventory += ref;
    items.push_back({{"REF", ref},
                     {"NAME", "a stone"},
                     {"ALIASES", "STONE"},
                     {"DESCRIPTION", "A grey stone."}});
  }
  jar.push_back({{"REF", "#UID-P"},
                 {"NAME", "Bench"},
                 {"ALIASES", "BENCH"},
                 {"INVENTORY", inventory},
                 {"DESCRIPTION", "A player."}});
  jar.insert(jar.end(), items.begin(), items.end());
  return jar;
}

void BM_LoginCarrying(benchmark::State& state) {
  attr::RegisterMarshalers();
  const recordjar::Jar jar = carrierRecords(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    has::ThingPtr player = AssemblePlayer(jar);
    benchmark::DoNotOptimize(player.get());
    state.PauseTiming();
    player->Free();
    player.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoginCarrying)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnway::cmd

BENCHMARK_MAIN();
