// The hooks other packages install (see event/queue.h) and the text that
// names an event in log lines. Thread-safe: readers get a snapshot.
#ifndef TARNWAY_EVENT_INTERNAL_HOOKS_H_
#define TARNWAY_EVENT_INTERNAL_HOOKS_H_

#include <memory>
#include <string>

#include "event/queue.h"

namespace tarnway::event::internal {

struct Hooks {
  ScriptFunc script;
  NameFunc find_name;
  StringFunc thing_string;
};

// The hooks in force now; never null.
std::shared_ptr<const Hooks> CurrentHooks();

// "<thing>: \"<name>\" Input: \"<input>\"": the Thing as its String gives
// it, its name ("Unknown" when it has none) and the input, both quoted.
// A hook that fails counts as unset (the address, "Unknown").
std::string Label(const Hooks& hooks, const has::ThingPtr& thing,
                  const std::string& input);

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_HOOKS_H_
