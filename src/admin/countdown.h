// The countdown of #SHUTDOWN: everyone connected is told when it starts and
// again at 5 minutes, 1 minute and 10 seconds before the end (those still
// ahead), and at the end the shutdown action runs: the same orderly
// shutdown as SIGTERM, installed by main. One countdown at a time; it can
// be cancelled. Runs on a thread of its own while it counts. Thread-safe.
//
//   admin::SetShutdownAction([] { server::RequestShutdown(); });   // main
//   admin::StartCountdown(std::chrono::minutes(10), "new world", "Ann");
#ifndef TARNWAY_ADMIN_COUNTDOWN_H_
#define TARNWAY_ADMIN_COUNTDOWN_H_

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnway::admin {

// What ends the server; without one (tests) the end is only logged.
void SetShutdownAction(std::function<void()> action);

// The times before the end at which everyone is told, for a countdown of
// `delay`: the delay itself first, then those of 5m, 1m and 10s that are
// shorter, longest first.
std::vector<std::chrono::seconds> NoticeTimes(std::chrono::seconds delay);

// What everyone is told `left` before the end.
std::string CountdownNotice(std::chrono::seconds left,
                            const std::string& reason);

// Starts a countdown of `delay` (zero: the action runs now, on this
// thread); false when one is already counting.
bool StartCountdown(std::chrono::seconds delay, std::string reason,
                    std::string by);
// Stops the countdown; false when none was counting.
bool CancelCountdown();
// Tells everyone the countdown was stopped.
void TellEveryoneCancelled();
// The time left of the countdown, or none.
std::optional<std::chrono::seconds> CountdownLeft();

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_COUNTDOWN_H_
