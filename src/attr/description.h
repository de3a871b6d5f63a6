// Description: what a Thing looks like, and FindAllDescription, every
// attribute of a Thing that describes it. Immutable once built; read without
// locks; copies share the text. Thread-safe.
#ifndef TARNWAY_ATTR_DESCRIPTION_H_
#define TARNWAY_ATTR_DESCRIPTION_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_text.h"
#include "has/description.h"

namespace tarnway::attr {

class Description final : public Attribute<has::Description> {
 public:
  explicit Description(std::string_view text) : text_(text) {}
  // Shares the text of another Description (a copy's).
  explicit Description(internal::SharedText text) : text_(std::move(text)) {}
  explicit Description(NullTag) : Attribute(NullTag{}) {}
  static Description& Null();

  std::string Text() const override { return text_.String(); }
  std::string Describe() const override { return text_.String(); }

  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const internal::SharedText text_;
};

std::unique_ptr<Description> NewDescription(std::string text);

// The Thing's first Description, or the null Description.
has::Description& FindDescription(const has::Thing& thing);

// Every attribute of the Thing that describes it: the plain Descriptions
// first, the last one met first, then the others (Writing, Door) in
// attribute order. The pointers stay valid while the Thing's storage lives.
std::vector<const has::Describer*> FindAllDescription(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_DESCRIPTION_H_
