#include "attr/on_cleanup.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

OnCleanup& OnCleanup::Null() {
  static OnCleanup null{NullTag{}};
  return null;
}

has::Field OnCleanup::Marshal() const { return {"oncleanup", text_}; }

has::AttributePtr OnCleanup::Unmarshal(std::string_view data) const {
  return NewOnCleanup(recordjar::decode::String(data));
}

has::AttributePtr OnCleanup::Copy() const {
  if (null()) return std::make_unique<OnCleanup>(NullTag{});
  return std::make_unique<OnCleanup>(text_);
}

void OnCleanup::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::OnCleanup"), text::Quote(text_));
}

std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text) {
  return std::make_unique<OnCleanup>(std::string(text::TrimSpace(text)));
}

has::OnCleanup& FindOnCleanup(const has::Thing& thing) {
  return FindKind<OnCleanup, has::OnCleanup>(thing);
}

}  // namespace tarnway::attr
