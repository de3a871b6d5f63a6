/*
 * Holds a list of action texts and hands out one at random per request. The list is decoded from a
 * single field, encoded back to it, and not changed in between, so reads take no lock.
 */
#include "attr/on_action.h"

#include "attr/dump_line.h"
#include "config/random.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

OnAction& OnAction::Null() {
  static OnAction null{NullTag{}};
  return null;
}

// The empty test comes first because there is no valid index to draw for an empty list.
std::string OnAction::ActionText() const {
  if (actions_.empty()) return "";
  auto n = static_cast<int64_t>(actions_.size());
  return actions_[static_cast<size_t>(config::RandomInt(n))];
}

has::Field OnAction::Marshal() const {
  return {"onaction", recordjar::encode::StringList(actions_)};
}

has::AttributePtr OnAction::Unmarshal(std::string_view data) const {
  return NewOnAction(recordjar::decode::StringList(data));
}

// A null attribute copies to a new object that is also null, not to nullptr, so callers get an
// object either way.
has::AttributePtr OnAction::Copy() const {
  if (null()) return std::make_unique<OnAction>(NullTag{});
  return NewOnAction(actions_);
}

void OnAction::Dump(text::tree::Node& node) const {
  text::tree::Node& line = node.Append(
      "{} - actions {}:", DumpHead(this, "attr::OnAction"), actions_.size());
  // Without actions the header line stands alone, with no empty branch below it.
  if (actions_.empty()) return;
  text::tree::Node& branch = line.Branch();
  for (size_t i = 0; i < actions_.size(); ++i) {
    branch.Append("#{}: {}", i, text::Quote(actions_[i]));
  }
}

std::unique_ptr<OnAction> NewOnAction(std::vector<std::string> actions) {
  return std::make_unique<OnAction>(std::move(actions));
}

has::OnAction& FindOnAction(const has::Thing& thing) {
  return FindKind<OnAction, has::OnAction>(thing);
}

}  // namespace tarnway::attr
