// #SHUTDOWN [delay] [reason]: the orderly shutdown SIGTERM starts (everyone
// told, every player saved, every connection closed), at once or after a
// countdown told to everyone (admin/countdown.h); #SHUTDOWN CANCEL stops
// the countdown.
#include <string>

#include "admin/countdown.h"
#include "admin/duration.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"

namespace tarnway::cmd {

void Shutdown(State& s) {
  ShutdownArgs args = ParseShutdownArgs(s.input);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("an admin");
  if (args.cancel) {
    if (!admin::CancelCountdown()) {
      s.msg.Actor->SendBad("No shutdown is counting down.");
      return;
    }
    log::Printf("#SHUTDOWN: {} cancelled the countdown", by);
    admin::TellEveryoneCancelled();
    s.ok = true;
    return;
  }
  if (std::optional<std::chrono::seconds> left = admin::CountdownLeft()) {
    s.msg.Actor->SendBad("The server shuts down in ",
                         admin::DurationText(*left),
                         " already; #SHUTDOWN CANCEL stops that.");
    return;
  }
  if (args.delay.count() > 0) {
    s.msg.Actor->SendGood(
        "The countdown has begun: ", admin::DurationText(args.delay), ".");
  } else {
    s.msg.Actor->SendGood("Shutting down now.");
  }
  admin::StartCountdown(args.delay, args.reason, by);
  s.ok = true;
}

}  // namespace tarnway::cmd
