/*
 * Implements a marker attribute without data: its presence is its whole meaning, so Copy and
 * Unmarshal just build a fresh one.
 */
#include "attr/narrative.h"

#include "attr/dump_line.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Narrative& Narrative::Null() {
  static Narrative* null = new Narrative(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Narrative> NewNarrative() {
  return std::make_unique<Narrative>();
}

has::Narrative& FindNarrative(const has::Thing& thing) {
  return FindKind<Narrative, has::Narrative>(thing);
}

// The null object copies to nullptr, so copying it never yields a real marker.
has::AttributePtr Narrative::Copy() const {
  if (null()) return nullptr;
  return NewNarrative();
}

has::AttributePtr Narrative::Unmarshal(std::string_view) const {
  return NewNarrative();
}

void Narrative::Dump(text::tree::Node& node) const {
  node.AppendText(DumpHead(this, "attr::Narrative"));
}

}  // namespace tarnway::attr
