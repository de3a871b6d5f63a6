// Throughput of the text helpers on long texts: Fold at the terminal width,
// Unfold of file text and Colorize with and without tags.
#include <benchmark/benchmark.h>

#include <string>

#include "text/colorize.h"
#include "text/fold.h"

namespace {

// About n bytes of prose with some colour sequences, hard spaces and
// paragraph breaks, as the server sends to players.
std::string prose(size_t n) {
  static const char* const kWords[] = {"the",       "small",
                                       "grey",      "cat",
                                       "watches",   "you",
                                       "from",      "a",
                                       "dusty",     "shelf",
                                       "near",      "the",
                                       "door",      "\x1b[33mgold\x1b[0m",
                                       "coin",      "lies",
                                       "forgotten", "on",
                                       "the",       "stone\u2420floor"};
  std::string s;
  s.reserve(n + 32);
  for (size_t i = 0; s.size() < n; ++i) {
    s += kWords[i % (sizeof(kWords) / sizeof(kWords[0]))];
    s += (i % 150 == 149) ? "\n\n" : (i % 17 == 16 ? "\n" : " ");
  }
  return s;
}

void BM_Fold(benchmark::State& state) {
  const std::string in = prose(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tarnway::text::Fold(in, 80));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Fold)->Arg(200)->Arg(64 << 10)->Arg(1 << 20);

// WHO's answer in a full game: n names of ten letters, a line each, then
// the count.
void BM_FoldNameList(benchmark::State& state) {
  std::string in = "\x1b[0m";
  for (int64_t i = 0; i < state.range(0); ++i) {
    in += "L";
    for (int64_t j = i; in.size() % 11 != 7; j /= 3) in += char('a' + j % 26);
    in += "\n";
  }
  in += "\nThere are currently many other players.\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(tarnway::text::Fold(in, 80));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_FoldNameList)->Arg(1000);

void BM_Unfold(benchmark::State& state) {
  const std::string in = prose(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tarnway::text::Unfold(in));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Unfold)->Arg(64 << 10);

void BM_Colorize(benchmark::State& state) {
  std::string in = prose(4096);
  if (state.range(0) != 0) {
    for (size_t i = 0; i < in.size(); i += 200) in.insert(i, "[RED]x[RESET]");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tarnway::text::Colorize(in));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Colorize)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
