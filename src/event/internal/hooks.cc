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

template <typename F>
void update(F change) {
  auto& h = hooks();
  auto old = h.load();
  for (;;) {
    auto next = std::make_shared<Hooks>(*old);
    change(*next);
    if (h.compare_exchange_weak(old, std::move(next))) return;
  }
}

}  // namespace

std::shared_ptr<const Hooks> CurrentHooks() { return hooks().load(); }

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
