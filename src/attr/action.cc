#include "attr/action.h"

#include <map>

#include "attr/dump_line.h"
#include "attr/on_action.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Action& Action::Null() {
  static Action null{NullTag{}};
  return null;
}

void Action::schedule(std::chrono::nanoseconds delay,
                      std::chrono::nanoseconds jit) {
  if (null()) return;
  has::ThingPtr thing = ParentPtr();
  if (!thing) return;
  std::string text = FindOnAction(*thing).ActionText();
  if (text.empty()) return;
  timer_.Start(thing, "$ACTION " + text, delay, jit);
}

void Action::Schedule() { schedule(timer_.after, timer_.jitter); }

void Action::Suspend() {
  if (!null()) timer_.Suspend();
}

void Action::Resume() {
  if (null() || timer_.due_in == std::chrono::nanoseconds::zero()) return;
  schedule(timer_.due_in, std::chrono::nanoseconds::zero());
}

void Action::Abort() {
  if (!null()) timer_.Abort();
}

has::Field Action::Marshal() const {
  std::map<std::string, std::string> pairs;
  timer_.MarshalInto(pairs);
  return {"action", recordjar::encode::PairList(
                        pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Action::Unmarshal(std::string_view data) const {
  Timer timer;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (!timer.ParseKey(key, value)) {
      log::Printf("Action.unmarshal unknown attribute: {}: {}",
                  text::Quote(key), text::Quote(value));
    }
  }
  return std::make_unique<Action>(std::move(timer));
}

has::AttributePtr Action::Copy() const {
  if (null()) return std::make_unique<Action>(NullTag{});
  return std::make_unique<Action>(timer_.CopySettings());
}

void Action::Free() {
  if (null()) return;
  timer_.Abort();
  Attribute::Free();
}

void Action::Dump(text::tree::Node& node) const {
  text::tree::Node& line = node.Append(
      "{} - after: {}, jitter: {}", DumpHead(this, "attr::Action"),
      text::DurationString(timer_.after), text::DurationString(timer_.jitter));
  timer_.DumpDue(line);
}

std::unique_ptr<Action> NewAction(std::chrono::nanoseconds after,
                                  std::chrono::nanoseconds jitter) {
  Timer timer;
  timer.after = after;
  timer.jitter = jitter;
  return std::make_unique<Action>(std::move(timer));
}

has::Action& FindAction(const has::Thing& thing) {
  return FindKind<Action, has::Action>(thing);
}

}  // namespace tarnway::attr
