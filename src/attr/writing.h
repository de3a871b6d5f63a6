// Writing: text that can be read on a Thing; it describes its Thing as
// "It has something written on it.". Immutable; thread-safe.
#ifndef TARNWAY_ATTR_WRITING_H_
#define TARNWAY_ATTR_WRITING_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "has/writing.h"

namespace tarnway::attr {

class Writing final : public Attribute<has::Writing> {
 public:
  explicit Writing(std::string text) : text_(std::move(text)) {}
  explicit Writing(NullTag) : Attribute(NullTag{}) {}
  static Writing& Null();

  std::string Text() const override { return text_; }
  std::string Describe() const override {
    return "It has something written on it.";
  }

  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const std::string text_;
};

std::unique_ptr<Writing> NewWriting(std::string text);

// The Thing's Writing, or the null Writing.
has::Writing& FindWriting(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WRITING_H_
