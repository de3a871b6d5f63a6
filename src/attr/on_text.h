// OnText: the base of the kinds whose whole value is one message text,
// shown when something happens to their Thing (OnCleanup, OnReset). The
// text is trimmed when read; it is written as the field Kind::kField and
// dumped under the type name Kind::kType. Read-only after loading;
// thread-safe.
//
//   class OnReset : public OnText<OnReset, has::OnReset> {
//     static constexpr std::string_view kField = "onreset";
//     static constexpr std::string_view kType = "attr::OnReset";
//   };
#ifndef TARNWAY_ATTR_ON_TEXT_H_
#define TARNWAY_ATTR_ON_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

template <class Kind, class Interface>
class OnText : public Attribute<Interface> {
 public:
  // The text as it is.
  has::Field Marshal() const override {
    return {std::string(Kind::kField), text_};
  }
  // The text, trimmed.
  has::AttributePtr Unmarshal(std::string_view data) const override {
    return std::make_unique<Kind>(
        std::string(text::TrimSpace(recordjar::decode::String(data))));
  }
  has::AttributePtr Copy() const override {
    if (this->null()) return std::make_unique<Kind>(NullTag{});
    return std::make_unique<Kind>(text_);
  }
  void Dump(text::tree::Node& node) const override {
    node.Append("{} - {}", DumpHead(this, Kind::kType), text::Quote(text_));
  }

 protected:
  explicit OnText(NullTag tag) : Attribute<Interface>(tag) {}
  explicit OnText(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_TEXT_H_
