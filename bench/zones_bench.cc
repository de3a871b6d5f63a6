// Loading a generated world: zone files (the argument says how many; 10
// make 140,000 Things, 80 make 1.1 million) of 1,000 locations in a 40 x 25
// grid, each location holding ten copies of the zone's templates (some
// nested, some creatures that act, some out of play until their reset), a
// door on every tenth location and links to the next zone. Reports the time
// of Load and the resident memory (VmRSS) before and after, and the resident
// bytes per Thing loaded, as counters of one iteration. Memory freed by an
// earlier world stays in the allocator, so the resident figure of a world
// is its own only when it runs alone:
//   build/zones_bench --benchmark_filter=BM_LoadWorld/80
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "attr/register.h"
#include "attr/thing.h"
#include "config/config.h"
#include "event/queue.h"
#include "log/log.h"
#include "zones/zones.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnway;

constexpr int kWidth = 40;
constexpr int kHeight = 25;  // 1,000 locations a zone
constexpr int kItemsPerLocation = 10;
constexpr int kTemplates = 20;

// Resident memory in kB from /proc/self/status; 0 when unreadable.
double residentKB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6));
  }
  return 0;
}

std::string loc(int x, int y) { return fmt::format("L{}_{}", x, y); }

std::string zoneFile(int z, int zones) {
  std::string out;
  auto add = [&out](fmt::format_string<const std::string&> f,
                    const std::string& arg) {
    fmt::format_to(std::back_inserter(out), f, arg);
  };
  fmt::format_to(std::back_inserter(out),
                 "Zone: Generated zone {0}\nRef: Z{0}\n%%\n", z);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::string here = loc(x, y);
      add("Ref: {0}\nName: a plain room {0}\nAlias: ROOM\n", here);
      if (x == 0 && y == 0) out += "Start:\n";
      out += "Exits:";
      if (y > 0) add(" N:{}", loc(x, y - 1));
      if (y + 1 < kHeight) add(" S:{}", loc(x, y + 1));
      if (x > 0) add(" W:{}", loc(x - 1, y));
      if (x + 1 < kWidth) add(" E:{}", loc(x + 1, y));
      out += "\n";
      if (x + 1 == kWidth && y == 0) {
        fmt::format_to(std::back_inserter(out), "ZoneLinks: E:Z{}:{}\n",
                       (z + 1) % zones, loc(0, 0));
      }
      out += "Inventory:";
      const int base = (x * 7 + y * 3) % kTemplates;
      for (int i = 0; i < kItemsPerLocation - 1; ++i) {
        const int t = (base + i) % kTemplates;
        fmt::format_to(std::back_inserter(out), " {}T{}", t % 5 == 4 ? "!" : "",
                       t);
      }
      // The tenth item: a door where the room has an exit east, else one
      // more template.
      if ((x + y) % 10 == 0 && x + 1 < kWidth) {
        out += " DOOR";
      } else {
        fmt::format_to(std::back_inserter(out), " T{}",
                       (base + 9) % kTemplates);
      }
      out += "\n\nA plain room in a generated world. The walls are bare\n";
      out += "and the floor is swept clean.\n%%\n";
    }
  }
  out += "Ref: DOOR\nName: a wooden door\nAlias: DOOR\nNarrative:\n";
  out += "Door: exit:e reset:1m\n%%\n";
  for (int t = 0; t < kTemplates; ++t) {
    fmt::format_to(std::back_inserter(out),
                   "Ref: T{0}\nName: a generated thing {0}\nAlias: THING\n"
                   "Reset: after:5m jitter:1m\n",
                   t);
    if (t % 4 == 1) out += "Action: after:1h\nOnAction: It hums.:It sighs.\n";
    if (t % 3 == 2) {
      fmt::format_to(std::back_inserter(out), "Inventory: T{}\n", t - 2);
    }
    out += "\nA thing made up for measuring how fast zones load.\n%%\n";
  }
  return out;
}

void BM_LoadWorld(benchmark::State& state) {
  const int zones = static_cast<int>(state.range(0));
  const std::string templ =
      (fs::temp_directory_path() / "tarnway-zbench-XXXXXX").string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const fs::path dir = buf.data();
  fs::create_directories(dir / "zones");
  for (int z = 0; z < zones; ++z) {
    std::ofstream(dir / "zones" / fmt::format("z{}.wrj", z))
        << zoneFile(z, zones);
  }
  attr::RegisterMarshalers();
  config::Server.DataDir = dir.string();
  size_t lines = 0;
  log::SetSink([&lines](std::string_view) { ++lines; });

  const uint64_t things_before = attr::ThingCount();
  const double rss_before = residentKB();
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    zones::Load();
    seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
  }
  const double rss_after = residentKB();
  const double things = static_cast<double>(attr::ThingCount() - things_before);
  state.counters["load_s"] = seconds;
  state.counters["rss_before_kB"] = rss_before;
  state.counters["rss_after_kB"] = rss_after;
  state.counters["things"] = things;
  state.counters["rss_bytes_per_thing"] =
      things > 0 ? (rss_after - rss_before) * 1024 / things : 0;
  state.counters["events"] = static_cast<double>(event::Pending());
  state.counters["log_lines"] = static_cast<double>(lines);

  event::DiscardAllForTest();
  zones::ResetForTest();
  log::SetSink(nullptr);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_LoadWorld)
    ->ArgName("zones")
    ->Arg(10)
    ->Arg(80)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
