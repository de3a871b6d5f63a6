#include "event/internal/delivery.h"

#include <exception>

#include "config/config.h"
#include "event/internal/hooks.h"
#include "event/throw_trace.h"
#include "log/log.h"
#include "text/strings.h"

namespace tarnway::event::internal {
namespace {

void run(EventRecord& ev, const Hooks& hooks) {
  if (ev.log) {
    log::Printf("Event delivered (delayed {}) for {}",
                text::DurationString(GetClock().Now() - ev.due), ev.label);
  }
  if (hooks.script) hooks.script(ev.thing, ev.input);
}

// Inside a catch block; must not throw. The label of an event queued
// without logging is made now.
void report(EventRecord& ev, const Hooks& hooks, const std::exception* e) try {
  std::string value = CaughtValue(e);
  std::string trace = CaughtTrace(e);
  std::string label = ev.log ? ev.label : Label(hooks, ev.thing, ev.input);
  log::Printf("EVENT PANICKED {}", label);
  log::Printf("{}: {}", value, trace);
} catch (...) {
  // Out of memory while reporting: nothing more can be said.
}

}  // namespace

void Deliver(EventRecord& ev) {
  std::shared_ptr<const Hooks> hooks = CurrentHooks();
  if (config::Debug.Panic) {
    // No handler on the way: the runtime stops the process at the throw,
    // with the stack still in place for the report.
    run(ev, *hooks);
    return;
  }
  try {
    run(ev, *hooks);
  } catch (const std::exception& e) {
    report(ev, *hooks, &e);
  } catch (...) {
    report(ev, *hooks, nullptr);
  }
}

}  // namespace tarnway::event::internal
