// OnAction: the commands a Thing may act out, one picked at random for each
// act of its Action. Read-only after loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_ACTION_H_
#define TARNWAY_ATTR_ON_ACTION_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/text_list.h"
#include "has/on_action.h"

namespace tarnway::attr {

// ONACTION: texts separated by ":", each trimmed, empty ones dropped.
class OnAction : public TextList<OnAction, has::OnAction> {
 public:
  static constexpr std::string_view kField = "onaction";
  static constexpr std::string_view kType = "attr::OnAction";
  static constexpr std::string_view kWord = "actions";

  static OnAction& Null();

  using TextList::TextList;

  // One of the texts, uniformly at random from the shared generator; ""
  // when there are none.
  std::string ActionText() const override { return pick(); }
  const std::vector<std::string>& Actions() const { return Texts(); }
};

std::unique_ptr<OnAction> NewOnAction(std::vector<std::string> actions);

// The Thing's OnAction or the null one. Takes the Thing's read lock.
has::OnAction& FindOnAction(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_ACTION_H_
