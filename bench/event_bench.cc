// The event queue at scale: one million pending events. Reports the heap
// bytes each pending event costs, the time to queue and to cancel one, and
// how late deliveries run at the 50th and 99th percentile while a million
// events fire on the real clock over a few seconds.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "event/fake_clock.h"
#include "event/queue.h"

namespace {

using namespace std::chrono_literals;
using tarnway::event::Cancel;
using tarnway::event::Queue;
using Clock = std::chrono::steady_clock;

constexpr int kEvents = 1'000'000;

// Heap bytes in use (glibc): the main arena, where this thread allocates,
// plus mmapped blocks such as the scheduler's large arrays.
size_t heapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// A Thing stand-in; the queue only holds the pointer.
tarnway::has::ThingPtr owner() {
  auto block = std::make_shared<int>(0);
  return tarnway::has::ThingPtr(
      block, reinterpret_cast<tarnway::has::Thing*>(block.get()));
}

// Inputs as the timed behaviours write them ("$RESET " and a UID), short
// enough to live inside the string.
std::vector<std::string> inputs(int n) {
  std::vector<std::string> v;
  v.reserve(n);
  for (int i = 0; i < n; ++i) v.push_back(fmt::format("$RESET #{}", i));
  return v;
}

// One million pending events on a clock that stands still, queued and then
// cancelled one by one on one thread.
void BM_MillionPending(benchmark::State& state) {
  tarnway::event::FakeClock clock;
  tarnway::event::SetClockForTest(&clock);
  auto thing = owner();
  Queue(thing, "warm", 1h, 0s).cancel.Close();  // start the scheduler
  for (auto _ : state) {
    std::vector<std::string> in = inputs(kEvents);
    std::vector<Cancel> handles(kEvents);
    size_t before = heapInUse();
    auto t0 = Clock::now();
    for (int i = 0; i < kEvents; ++i) {
      handles[i] = Queue(thing, std::move(in[i]), 3600s, 600s).cancel;
    }
    auto t1 = Clock::now();
    size_t after = heapInUse();
    for (auto& h : handles) h.Close();
    auto t2 = Clock::now();
    state.counters["pending"] = static_cast<double>(tarnway::event::Pending());
    state.counters["bytes_per_event"] =
        static_cast<double>(after - before) / kEvents;
    state.counters["ns_per_queue"] =
        std::chrono::duration<double, std::nano>(t1 - t0).count() / kEvents;
    state.counters["ns_per_cancel"] =
        std::chrono::duration<double, std::nano>(t2 - t1).count() / kEvents;
    tarnway::event::DiscardAllForTest();
  }
  tarnway::event::SetClockForTest(nullptr);
}
BENCHMARK(BM_MillionPending)->Iterations(1)->Unit(benchmark::kMillisecond);

// Queue and cancel one event while a million others wait.
void BM_QueueCancelWithMillionPending(benchmark::State& state) {
  tarnway::event::FakeClock clock;
  tarnway::event::SetClockForTest(&clock);
  auto thing = owner();
  std::vector<std::string> in = inputs(kEvents);
  std::vector<Cancel> background(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    background[i] = Queue(thing, in[i], 3600s, 600s).cancel;
  }
  for (auto _ : state) {
    Queue(thing, "$RESET #1", 1800s, 600s).cancel.Close();
  }
  for (auto& h : background) h.Close();
  tarnway::event::DiscardAllForTest();
  tarnway::event::SetClockForTest(nullptr);
}
BENCHMARK(BM_QueueCancelWithMillionPending);

// A million events on the real clock, due one to three seconds after they
// are queued; each delivery records how late it ran (lateness includes the
// wait behind events due at the same moment).
void BM_DeliveryLateness(benchmark::State& state) {
  std::vector<Clock::time_point> due(kEvents);
  std::vector<int64_t> late_ns(kEvents);
  std::atomic<int> delivered{0};
  std::mutex mu;
  std::condition_variable done;
  tarnway::event::SetScript(
      [&](const tarnway::has::ThingPtr&, const std::string& input) {
        auto now = Clock::now();
        int i = 0;
        std::from_chars(input.data() + 8, input.data() + input.size(), i);
        late_ns[i] = (now - due[i]).count();
        if (delivered.fetch_add(1) + 1 == kEvents) {
          std::lock_guard<std::mutex> lock(mu);
          done.notify_all();
        }
      });
  auto thing = owner();
  for (auto _ : state) {
    std::vector<std::string> in = inputs(kEvents);
    delivered = 0;
    for (int i = 0; i < kEvents; ++i) {
      // Spread over three seconds without jitter, so the due time is known
      // before queueing (the worker must not read what Queue returns later).
      // Taking "now" first can only overstate the lateness.
      auto delay = std::chrono::seconds(1 + i % 3);
      due[i] = Clock::now() + delay;
      Queue(thing, std::move(in[i]), delay, 0s);
    }
    std::unique_lock<std::mutex> lock(mu);
    done.wait(lock, [&] { return delivered.load() == kEvents; });
  }
  tarnway::event::Settle();
  tarnway::event::SetScript(nullptr);
  std::sort(late_ns.begin(), late_ns.end());
  auto ms = [&](double q) {
    return late_ns[static_cast<size_t>(q * (kEvents - 1))] / 1e6;
  };
  state.counters["late_p50_ms"] = ms(0.50);
  state.counters["late_p99_ms"] = ms(0.99);
  state.counters["late_max_ms"] = ms(1.0);
}
BENCHMARK(BM_DeliveryLateness)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
