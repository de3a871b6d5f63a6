// Queue, cancel and delivery racing from many threads (run it under
// ThreadSanitizer). Checks: nothing is delivered twice, nothing cancelled
// before it was due is delivered, everything not cancelled is delivered,
// and the pending count ends at zero.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "event_fixture.h"

namespace tarnway::event::testing {
namespace {

class StressTest : public EventTest {
 protected:
  void OnScript(const has::ThingPtr&, const std::string& input) override {
    std::lock_guard<std::mutex> lock(count_mu_);
    ++count_[input];
  }

  int Count(const std::string& input) {
    std::lock_guard<std::mutex> lock(count_mu_);
    auto it = count_.find(input);
    return it == count_.end() ? 0 : it->second;
  }

  std::mutex count_mu_;
  std::map<std::string, int> count_;
};

TEST_F(StressTest, QueueCancelAndDeliverRace) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1500;
  std::atomic<bool> producing{true};
  std::vector<std::vector<std::string>> kept(kThreads), called_off(kThreads);

  std::thread ticker([&] {
    while (producing.load()) {
      clock_.Advance(1s);
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      std::mt19937 rng(t);
      has::ThingPtr thing = MakeThing(fmt::format("T{}", t));
      std::vector<Cancel> racing;
      for (int i = 0; i < kPerThread; ++i) {
        std::string input = fmt::format("{}/{}", t, i);
        switch (rng() % 3) {
          case 0: {  // Never due while it is open: must not be delivered.
            auto q = Queue(thing, fmt::format("L{}", input), 100000s, 0s);
            called_off[t].push_back(fmt::format("L{}", input));
            q.cancel.Close();
            break;
          }
          case 1:  // Kept: must be delivered once.
            Queue(thing, fmt::format("S{}", input),
                  std::chrono::seconds(rng() % 3), 2s);
            kept[t].push_back(fmt::format("S{}", input));
            break;
          default:  // Closed at some later moment: either way, at most once.
            racing.push_back(
                Queue(thing, fmt::format("R{}", input), 1s, 0s).cancel);
            if (rng() % 4 == 0) {
              racing[rng() % racing.size()].Close();
            }
        }
      }
      for (auto& c : racing) c.Close();
    });
  }
  for (auto& p : producers) p.join();
  producing = false;
  ticker.join();

  Advance(10s);
  EXPECT_EQ(Pending(), 0);
  Advance(200000s);
  EXPECT_EQ(Pending(), 0);
  for (int t = 0; t < kThreads; ++t) {
    for (const auto& s : kept[t]) ASSERT_EQ(Count(s), 1) << s;
    for (const auto& l : called_off[t]) ASSERT_EQ(Count(l), 0) << l;
  }
  std::lock_guard<std::mutex> lock(count_mu_);
  for (const auto& [input, n] : count_) ASSERT_EQ(n, 1) << input;
}

}  // namespace
}  // namespace tarnway::event::testing
