// Read throughput of record-jar files: a generated zone-like file of a few
// megabytes (locations, items and creatures with lists, vetoes, comments,
// continuation lines and free text), read from memory.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "recordjar/recordjar.h"

namespace {

// Builds the text in memory, one location record per index, each closed by a %% line, as is the
// leading comment. The output depends only on the count, so repeated runs parse identical bytes.
std::string zoneFile(int records) {
  std::string out = "// A generated zone for measuring Read.\n%%\n";
  for (int i = 0; i < records; ++i) {
    const std::string id = "L" + std::to_string(i);
    out += "      Ref: " + id + "\n";
    out += "     Name: a long and winding corridor number " + id + "\n";
    out += "  Aliases: CORRIDOR PASSAGE HALL\n";
    // Record 0 has no lower neighbour, so its S exit leads back to itself: N to L1, S to L0, E to
    // XL0.
    out += "    Exits: N\u2192L" + std::to_string(i + 1) + " S\u2192L" +
           std::to_string(i > 0 ? i - 1 : 0) + " E\u2192X" + id + "\n";
    out += "// Doors close again after a while.\n";
    out += "     Door: EXIT\u2192E RESET\u21921m OPEN\u2192TRUE\n";
    out += "   Vetoes: GET\u2192The walls do not come away.\n";
    out += "         : DROP\u2192Not here.\n";
    out += "Inventory: O" + id + "A O" + id + "B\n";
    out += "   Action: The wind howls along the corridor.\n";
    out += "         : Something skitters away in the dark,\n";
    out += "           just out of sight.\n";
    out += "\n";
    out += "The corridor runs north and south between walls of rough, damp\n";
    out += "stone. Water drips somewhere ahead and the air smells of moss.\n";
    out += "\n";
    out += "  A faded sign hangs on the east wall.\n";
    out += "%%\n";
  }
  return out;
}

void BM_ReadZone(benchmark::State& state) {
  const std::string file = zoneFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Reading uses up the stream, so each pass needs a fresh one; copying the text into it is
    // timed with the parse, while generating the file is not.
    std::istringstream in(file);
    tarnway::recordjar::Jar jar = tarnway::recordjar::Read(in, "description");
    benchmark::DoNotOptimize(jar);
  }
  // Bytes are the passes times the file size, which the library turns into a rate.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ReadZone)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
