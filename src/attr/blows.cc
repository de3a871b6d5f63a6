#include "attr/blows.h"

#include "attr/dump_line.h"
#include "config/random.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Blows& Blows::Null() {
  static Blows null{NullTag{}};
  return null;
}

std::string Blows::BlowText() const {
  if (texts_.empty()) return "";
  auto n = static_cast<int64_t>(texts_.size());
  return texts_[static_cast<size_t>(config::RandomInt(n))];
}

has::Field Blows::Marshal() const {
  return {"blows", recordjar::encode::StringList(texts_)};
}

has::AttributePtr Blows::Unmarshal(std::string_view data) const {
  return NewBlows(recordjar::decode::StringList(data));
}

has::AttributePtr Blows::Copy() const {
  if (null()) return std::make_unique<Blows>(NullTag{});
  return NewBlows(texts_);
}

void Blows::Dump(text::tree::Node& node) const {
  text::tree::Node& line = node.Append(
      "{} - blows {}:", DumpHead(this, "attr::Blows"), texts_.size());
  if (texts_.empty()) return;
  text::tree::Node& branch = line.Branch();
  for (size_t i = 0; i < texts_.size(); ++i) {
    branch.Append("#{}: {}", i, text::Quote(texts_[i]));
  }
}

std::unique_ptr<Blows> NewBlows(std::vector<std::string> texts) {
  return std::make_unique<Blows>(std::move(texts));
}

has::Blows& FindBlows(const has::Thing& thing) {
  return FindKind<Blows, has::Blows>(thing);
}

}  // namespace tarnway::attr
