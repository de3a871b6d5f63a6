/*
 * Holds one set of member bodies for both message kinds, where text from a record and text given
 * to the factories pass through the same trimming before an object is built.
 */
#include "attr/on_text.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

template <class T>
std::unique_ptr<T> newTrimmed(std::string_view text) {
  return std::make_unique<T>(std::string(text::TrimSpace(text)));
}

}  // namespace

template <const internal::OnTextKind& kKind>
OnText<kKind>& OnText<kKind>::Null() {
  static OnText null{NullTag{}};
  return null;
}

template <const internal::OnTextKind& kKind>
has::AttributePtr OnText<kKind>::Unmarshal(std::string_view data) const {
  return newTrimmed<OnText>(recordjar::decode::String(data));
}

template <const internal::OnTextKind& kKind>
has::AttributePtr OnText<kKind>::Copy() const {
  // Building from text_ would give an ordinary attribute with an empty message, so the null state
  // is handed on by its tag.
  if (this->null()) return std::make_unique<OnText>(NullTag{});
  return std::make_unique<OnText>(text_);
}

template <const internal::OnTextKind& kKind>
void OnText<kKind>::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, kKind.type), text::Quote(text_));
}

// The header declares both instantiations extern and the bodies above exist only here, so a
// further kind needs its own line or its users fail to link.
template class OnText<internal::kOnReset>;
template class OnText<internal::kOnCleanup>;

std::unique_ptr<OnReset> NewOnReset(std::string_view text) {
  return newTrimmed<OnReset>(text);
}

std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text) {
  return newTrimmed<OnCleanup>(text);
}

}  // namespace tarnway::attr
