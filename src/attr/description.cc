/*
 * Builds, finds, copies and writes out the text that describes a Thing. Reading a record makes a
 * new Description from the decoded text, and writing encodes the stored text again.
 * FindAllDescription looks wider, gathering whatever attributes can describe, not only this class.
 */
#include "attr/description.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Description& Description::Null() {
  static Description* null = new Description(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Description> NewDescription(std::string text) {
  return std::make_unique<Description>(std::string_view(text));
}

has::Description& FindDescription(const has::Thing& thing) {
  return FindKind<Description, has::Description>(thing);
}

std::vector<const has::Describer*> FindAllDescription(const has::Thing& thing) {
  std::vector<const has::Describer*> plain;  // Last met first.
  std::vector<const has::Describer*> others;
  for (const has::Attribute* a : thing.Attributes()) {
    auto* describer = dynamic_cast<const has::Describer*>(a);
    if (describer == nullptr) continue;
    if (a->kind() == has::Kind::kDescription) {
      // Inserting at the front reverses the plain ones: attributes A (plain), W (writing), B
      // (plain) come out as B, A, W.
      plain.insert(plain.begin(), describer);
    } else {
      others.push_back(describer);
    }
  }
  plain.insert(plain.end(), others.begin(), others.end());
  return plain;
}

has::AttributePtr Description::Copy() const {
  // The null object is one shared instance, so it is never duplicated; the caller gets an empty
  // pointer and must expect it.
  if (null()) return nullptr;
  // Passing text_ itself picks the constructor that shares the text; passing a view of it would
  // pick the other one.
  return std::make_unique<Description>(text_);
}

has::Field Description::Marshal() const {
  return {"description", recordjar::encode::Bytes(text_.View())};
}

has::AttributePtr Description::Unmarshal(std::string_view data) const {
  return NewDescription(recordjar::decode::String(data));
}

void Description::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::Description"),
              text::Quote(text_.View()));
}

}  // namespace tarnway::attr
