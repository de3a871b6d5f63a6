// PollUntil: waits for a condition another thread makes true when there is
// nothing to block on, asking it again every `every` until it holds or
// `within` has passed. Header only (the end-to-end tests use it too);
// thread-safe as far as `done` is.
//
//   ASSERT_TRUE(testing::PollUntil([&] { return log.Contains("Bye"); }));
#ifndef TARNWAY_TESTING_POLL_H_
#define TARNWAY_TESTING_POLL_H_

#include <chrono>
#include <thread>

namespace tarnway::testing {

// Generous: a loaded machine running the suite in parallel may hold a
// thread back for seconds, and a passing test never waits this long.
inline constexpr std::chrono::seconds kPollWithin{10};
inline constexpr std::chrono::milliseconds kPollEvery{5};

// True once done() answers true; done()'s answer when asked at the deadline
// otherwise, so a condition that came true during the last sleep counts.
template <class Done>
bool PollUntil(Done&& done, std::chrono::nanoseconds within = kPollWithin,
               std::chrono::nanoseconds every = kPollEvery) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return done();
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_POLL_H_
