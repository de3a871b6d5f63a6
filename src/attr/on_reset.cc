#include "attr/on_reset.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

OnReset& OnReset::Null() {
  static OnReset null{NullTag{}};
  return null;
}

has::Field OnReset::Marshal() const { return {"onreset", text_}; }

has::AttributePtr OnReset::Unmarshal(std::string_view data) const {
  return NewOnReset(recordjar::decode::String(data));
}

has::AttributePtr OnReset::Copy() const {
  if (null()) return std::make_unique<OnReset>(NullTag{});
  return std::make_unique<OnReset>(text_);
}

void OnReset::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::OnReset"), text::Quote(text_));
}

std::unique_ptr<OnReset> NewOnReset(std::string_view text) {
  return std::make_unique<OnReset>(std::string(text::TrimSpace(text)));
}

has::OnReset& FindOnReset(const has::Thing& thing) {
  return FindKind<OnReset, has::OnReset>(thing);
}

}  // namespace tarnway::attr
