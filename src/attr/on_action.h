// OnAction: the commands a Thing may act out, one picked at random for each
// act of its Action. Read-only after loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_ACTION_H_
#define TARNWAY_ATTR_ON_ACTION_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/attribute.h"
#include "has/on_action.h"

namespace tarnway::attr {

class OnAction : public Attribute<has::OnAction> {
 public:
  static OnAction& Null();

  explicit OnAction(NullTag tag) : Attribute(tag) {}
  explicit OnAction(std::vector<std::string> actions)
      : actions_(std::move(actions)) {}

  // One of the texts, uniformly at random from the shared generator; ""
  // when there are none.
  std::string ActionText() const override;
  const std::vector<std::string>& Actions() const { return actions_; }

  // ONACTION: texts separated by ":", each trimmed, empty ones dropped.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::vector<std::string> actions_;
};

std::unique_ptr<OnAction> NewOnAction(std::vector<std::string> actions);

// The Thing's OnAction or the null one. Takes the Thing's read lock.
has::OnAction& FindOnAction(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_ACTION_H_
