// What the telnet layer costs a connection: one typical command (a typed
// line read, the answer with its prompt written) through the layer against
// the plain path it replaces (fold only), with and without MCCP2; and the
// compression ratio of a typical session made of the bundled world's room
// texts (reported as counters: plain and compressed bytes, ratio).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comms/telnet/codes.h"
#include "comms/telnet/telnet.h"
#include "text/fold.h"

namespace {

using tarnway::comms::telnet::Telnet;
namespace telnet = tarnway::comms::telnet;
namespace comms = tarnway::comms;

// A room as LOOK shows it: name, description, who is here, exits.
const std::string kAnswer =
    "\x1b[36mThe Drovers' Track\x1b[0m\n\n"
    "A broad green track, worn by centuries of hooves, crosses the shoulder "
    "of the fell. Sheep droppings and tufts of wool mark the way. A stone "
    "fold stands just off the track to the east, the track climbs on south "
    "to a ridge, and the road drops north towards the village.\n\n"
    "\x1b[32mYou see Ann here.\n\n"
    "\x1b[36mYou can see exits north, east and south.\n";
const std::string kPrompt = "\x1b[35mH:30>";

std::string neg(uint8_t verb, uint8_t option) {
  return {static_cast<char>(telnet::kIac), static_cast<char>(verb),
          static_cast<char>(option)};
}

// A layer after a MUD client's usual answers: EOR, GMCP, NAWS, and MCCP2
// when asked.
void agree(Telnet& t, bool compress) {
  std::string data;
  comms::Chunks out;
  t.Start(out);
  std::string answers = neg(telnet::kDo, telnet::kOptEor) +
                        neg(telnet::kDo, telnet::kOptGmcp) +
                        neg(telnet::kWill, telnet::kOptNaws);
  answers += neg(compress ? telnet::kDo : telnet::kDont, telnet::kOptMccp2);
  t.Decode(answers, data, out);
}

// Moves out what the layer encoded, as the connection's queue takes it.
size_t take(comms::Chunks& out) {
  size_t n = 0;
  for (const std::string& chunk : out) n += chunk.size();
  out.clear();
  return n;
}

void BM_PlainCommand(benchmark::State& state) {
  std::string line = "look\r\n";
  for (auto _ : state) {
    std::string in = line;  // the reader's copy
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(tarnway::text::Fold(kAnswer + kPrompt, 80));
  }
}
BENCHMARK(BM_PlainCommand);

void BM_TelnetCommand(benchmark::State& state) {
  Telnet t;
  agree(t, state.range(0) != 0);
  std::string data;
  comms::Chunks out;
  for (auto _ : state) {
    data.clear();
    t.Decode("look\r\n", data, out);
    t.EncodePrompted(kAnswer, kPrompt, out);
    benchmark::DoNotOptimize(take(out));
  }
  state.SetLabel(state.range(0) ? "MCCP2" : "uncompressed");
}
BENCHMARK(BM_TelnetCommand)->Arg(0)->Arg(1);

// The free text of every record of the bundled zone files: the rooms and
// things a session shows.
std::vector<std::string> worldTexts() {
  std::vector<std::string> texts;
  const std::filesystem::path zones =
      std::filesystem::path(TARNWAY_SOURCE_DIR) / "data" / "zones";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(zones, ec)) {
    std::ifstream in(entry.path());
    std::stringstream all;
    all << in.rdbuf();
    std::string text, record;
    std::istringstream lines(all.str());
    for (std::string l; std::getline(lines, l);) {
      if (l == "%%") {
        if (!text.empty()) texts.push_back(text);
        text.clear();
      } else if (!l.empty() && l.find(':') == std::string::npos &&
                 l.rfind("//", 0) != 0) {
        text += l + "\n";
      }
    }
  }
  if (texts.empty()) texts.push_back(kAnswer);
  return texts;
}

// A session of 300 commands, each answered with one of the world's texts
// and a prompt, through MCCP2: what a player's connection sends.
void BM_SessionCompression(benchmark::State& state) {
  const std::vector<std::string> texts = worldTexts();
  size_t plain = 0, wire = 0;
  for (auto _ : state) {
    Telnet with, without;
    agree(with, true);
    agree(without, false);
    plain = wire = 0;
    comms::Chunks with_out, without_out;
    for (size_t i = 0; i < 300; ++i) {
      const std::string& text = texts[(i * 7) % texts.size()];
      with.EncodePrompted(text, kPrompt, with_out);
      without.EncodePrompted(text, kPrompt, without_out);
      wire += take(with_out);
      plain += take(without_out);
    }
    with.Finish(with_out);
    wire += take(with_out);
  }
  state.counters["plain_bytes"] = static_cast<double>(plain);
  state.counters["mccp2_bytes"] = static_cast<double>(wire);
  state.counters["ratio"] =
      static_cast<double>(plain) / static_cast<double>(wire);
}
BENCHMARK(BM_SessionCompression)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
