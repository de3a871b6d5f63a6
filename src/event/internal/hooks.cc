#include "event/internal/hooks.h"

#include <fmt/format.h>

#include <atomic>

#include "text/strings.h"

namespace tarnway::event::internal {
namespace {

std::atomic<std::shared_ptr<const Hooks>>& hooks() {
  static auto* h =
      new std::atomic<std::shared_ptr<const Hooks>>(std::make_shared<Hooks>());
  return *h;
}

// Bumped after every change, so each thread can keep its own snapshot and
// reload it only when the hooks changed (they change at start-up and in
// tests; deliveries read them all the time).
std::atomic<uint64_t> version{1};

template <typename F>
void update(F change) {
  auto& h = hooks();
  auto old = h.load();
  for (;;) {
    auto next = std::make_shared<Hooks>(*old);
    change(*next);
    if (h.compare_exchange_weak(old, std::move(next))) break;
  }
  version.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace

std::shared_ptr<const Hooks> CurrentHooks() {
  thread_local uint64_t seen = 0;
  thread_local std::shared_ptr<const Hooks> snapshot;
  uint64_t now = version.load(std::memory_order_acquire);
  if (now != seen) {
    snapshot = hooks().load();
    seen = now;
  }
  return snapshot;
}

std::string Label(const Hooks& h, const has::ThingPtr& thing,
                  const std::string& input) {
  static const std::string kUnknown = "Unknown";
  std::string what = "<nil>";
  std::string name = kUnknown;
  if (thing != nullptr) {
    // A failing hook must not stop a log line (nor make Queue fail).
    try {
      what = h.thing_string ? h.thing_string(thing) : std::string();
    } catch (...) {
      what.clear();
    }
    if (what.empty()) {
      what = fmt::format("{}", static_cast<const void*>(thing.get()));
    }
    try {
      if (h.find_name) name = h.find_name(thing, kUnknown);
    } catch (...) {
      name = kUnknown;
    }
  }
  return fmt::format("{}: {} Input: {}", what, text::Quote(name),
                     text::Quote(input));
}

}  // namespace tarnway::event::internal

namespace tarnway::event {

void SetScript(ScriptFunc script) {
  internal::update([&](internal::Hooks& h) { h.script = std::move(script); });
}

void SetFindName(NameFunc find_name) {
  internal::update(
      [&](internal::Hooks& h) { h.find_name = std::move(find_name); });
}

void SetThingString(StringFunc thing_string) {
  internal::update(
      [&](internal::Hooks& h) { h.thing_string = std::move(thing_string); });
}

}  // namespace tarnway::event
