/*
 * Carries one text between its record field and the attribute, which keeps it unchanged for life,
 * so the methods here read it without a lock.
 */
#include "attr/writing.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Writing& Writing::Null() {
  // Leaked on purpose, so references to it stay valid while other statics are destroyed at exit.
  static Writing* null = new Writing(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Writing> NewWriting(std::string text) {
  return std::make_unique<Writing>(std::move(text));
}

has::Writing& FindWriting(const has::Thing& thing) {
  return FindKind<Writing, has::Writing>(thing);
}

has::AttributePtr Writing::Copy() const {
  // The null instance has no copy: callers get nullptr and must test for it.
  if (null()) return nullptr;
  return NewWriting(text_);
}

has::Field Writing::Marshal() const {
  return {"writing", recordjar::encode::String(text_)};
}

has::AttributePtr Writing::Unmarshal(std::string_view data) const {
  return NewWriting(recordjar::decode::String(data));
}

void Writing::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::Writing"), text::Quote(text_));
}

}  // namespace tarnway::attr
