// TextList: the base of the kinds whose value is a list of texts of which
// one is picked at random each time: OnAction (the commands a creature may
// act out) and Blows (the texts of its blows). Written and read as texts
// separated by ":", each trimmed, empty ones dropped; a kind supplies its
// field name, its type name and the word its dump counts the texts by.
// Read-only after loading, and copies share the list; thread-safe.
//
//   class Blows : public TextList<Blows, has::Blows> {
//     static constexpr std::string_view kField = "blows", kType = ...;
//   };
#ifndef TARNWAY_ATTR_TEXT_LIST_H_
#define TARNWAY_ATTR_TEXT_LIST_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_value.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"

namespace tarnway::attr {
namespace internal {

// One of the texts, uniformly at random from the shared generator; "" when
// there are none.
std::string PickText(const std::vector<std::string>& texts);
// "<address> <type> - <word> <n>:" with a branch of the texts, quoted.
void DumpTexts(text::tree::Node& node, const void* self, std::string_view type,
               std::string_view word, const std::vector<std::string>& texts);

}  // namespace internal

// Self provides kField, kType and kWord (string_view constants), the
// constructors TextList has, and `static Self& Null()`.
template <class Self, class Interface>
class TextList : public Attribute<Interface> {
 public:
  explicit TextList(NullTag tag) : Attribute<Interface>(tag) {}
  explicit TextList(std::vector<std::string> texts)
      : texts_(std::move(texts)) {}
  // Shares the texts of another (a copy's).
  explicit TextList(internal::SharedValue<std::vector<std::string>> texts)
      : texts_(std::move(texts)) {}

  const std::vector<std::string>& Texts() const { return *texts_; }

  has::Field Marshal() const override {
    return {std::string(Self::kField), recordjar::encode::StringList(*texts_)};
  }
  has::AttributePtr Unmarshal(std::string_view data) const override {
    return std::make_unique<Self>(recordjar::decode::StringList(data));
  }
  has::AttributePtr Copy() const override {
    if (this->null()) return std::make_unique<Self>(NullTag{});
    return std::make_unique<Self>(texts_);
  }
  void Dump(text::tree::Node& node) const override {
    internal::DumpTexts(node, this, Self::kType, Self::kWord, *texts_);
  }

 protected:
  std::string pick() const { return internal::PickText(*texts_); }

 private:
  const internal::SharedValue<std::vector<std::string>> texts_;
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_TEXT_LIST_H_
