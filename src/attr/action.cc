/*
 * Makes a Thing act by itself: the private schedule() turns one of its OnAction texts into a
 * "$ACTION" command and hands that to the timer. Schedule() feeds it the timer's own delay and
 * jitter.
 */
#include "attr/action.h"

#include "attr/on_action.h"

namespace tarnway::attr {

Action& Action::Null() {
  static Action null{NullTag{}};
  return null;
}

void Action::schedule(std::chrono::nanoseconds delay,
                      std::chrono::nanoseconds jit) {
  // The null Action is one object shared by all callers, so it must never start a timer.
  if (null()) return;
  // Every scheduling calls off the pending step first, even when there is
  // nothing to act out now; the time left is kept.
  has::ThingPtr thing = ParentPtr();
  // The text is picked now, when the wait begins, not when the command runs. Without a parent it
  // is empty, which ends in the abort below.
  std::string text = thing ? FindOnAction(*thing).ActionText() : "";
  if (text.empty()) {
    timer_.Abort();
    return;
  }
  timer_.Start(thing, "$ACTION " + text, delay, jit);
}

void Action::Schedule() { schedule(timer_.After(), timer_.Jitter()); }

has::Field Action::Marshal() const { return marshalTimer("action"); }

has::AttributePtr Action::Unmarshal(std::string_view data) const {
  return std::make_unique<Action>(UnmarshalTimer(data, "Action"));
}

has::AttributePtr Action::Copy() const {
  if (null()) return std::make_unique<Action>(NullTag{});
  return std::make_unique<Action>(timer_.CopySettings());
}

void Action::Dump(text::tree::Node& node) const {
  dumpTimer(node, "attr::Action");
}

std::unique_ptr<Action> NewAction(std::chrono::nanoseconds after,
                                  std::chrono::nanoseconds jitter) {
  return std::make_unique<Action>(Timer::With(after, jitter));
}

has::Action& FindAction(const has::Thing& thing) {
  return FindKind<Action, has::Action>(thing);
}

}  // namespace tarnway::attr
