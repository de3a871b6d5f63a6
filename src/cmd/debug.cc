// #DEBUG: switches the profiles on and off and reports them, writes a heap
// dump or forces an unexpected failure. Only when Debug.AllowDebug is on;
// then any player may use it. Touches nothing of the world, so it needs no
// lock beyond the actor's location that every command holds.
#include <stdexcept>
#include <string>
#include <string_view>

#include "cmd/handler.h"
#include "cmd/profiles.h"
#include "cmd/state.h"
#include "config/config.h"
#include "log/log.h"
#include "sync/mutex.h"

namespace tarnway::cmd {

namespace {

// Reports the profile's state.
void status(State& s, const Profile& p) REQUIRES(ProfilesMutex()) {
  if (p.running) {
    s.msg.Actor->SendGood(p.name, " is running.");
  } else {
    s.msg.Actor->SendInfo(p.name, " is stopped.");
  }
}

// Starts, stops or reports one profile, as `action` says (empty: report).
// The flag and the profiler change together under ProfilesMutex, so two
// players switching the same profile at once cannot both start it.
void startStopStatus(State& s, Profile& p, std::string_view action) {
  sync::MutexLock lock(ProfilesMutex());
  if (action.empty()) {
    status(s, p);
  } else if (action == "ON" || action == "RUN" || action == "START") {
    if (p.running) {
      s.msg.Actor->SendBad(p.name, " already running.");
    } else if (p.start()) {
      s.msg.Actor->SendInfo(p.name, " not started, see log for details.");
    } else {
      p.running = true;
      s.msg.Actor->SendInfo(p.name, " started.");
      log::Printf("#DEBUG: {} started", p.name);
    }
  } else if (action == "OFF" || action == "END" || action == "STOP") {
    if (!p.running) {
      s.msg.Actor->SendBad(p.name, " not running.");
    } else if (p.stop()) {
      // Still running, so that stopping can be tried again.
      s.msg.Actor->SendInfo("Error stopping ", p.name,
                            ", see log for details.");
    } else {
      p.running = false;
      s.msg.Actor->SendInfo(p.name, " stopped.");
      log::Printf("#DEBUG: {} stopped", p.name);
    }
  } else {
    s.msg.Actor->SendBad(p.name, ", invalid action: ", action);
  }
}

void heapDump(State& s) {
  if (WriteHeapDump()) {
    s.msg.Actor->SendBad("Heap dump not written, see log for details.");
    return;
  }
  s.msg.Actor->SendInfo("Heap dumped.");
  log::Printf("#DEBUG: heap dumped");
}

}  // namespace

void Debug(State& s) {
  if (!config::Debug.AllowDebug) {
    s.msg.Actor->SendBad(
        "#DEBUG command is not available. Server not running with "
        "configuration option Debug.AllowDebug=true");
    return;
  }

  if (s.words.empty()) {
    sync::MutexLock lock(ProfilesMutex());
    for (const Profile& p : Profiles()) status(s, p);
  } else if (Profile* p = FindProfile(s.words[0])) {
    startStopStatus(s, *p, s.words.size() > 1 ? s.words[1] : "");
  } else if (s.words[0] == "PANIC") {
    log::Printf("#DEBUG: panic forced");
    // Handled like any unexpected failure of the thread that runs the
    // command; the command loop's locks are released on the way out.
    throw std::runtime_error("#DEBUG: panic forced");
  } else if (s.words[0] == "HEAPDUMP") {
    heapDump(s);
  } else {
    s.msg.Actor->SendBad("Unknown debug sub-command: ", s.words[0]);
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
