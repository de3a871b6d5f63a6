/*
 * Carries a single yes-or-no rule between records and objects, with a null object that answers for
 * Things without a rule.
 */
#include "attr/pvp.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

PvP& PvP::Null() {
  // The tag constructor leaves allowed_ at its initializer, true, so the null object permits
  // fighting.
  static PvP null{NullTag{}};
  return null;
}

has::Field PvP::Marshal() const {
  return {"pvp", recordjar::encode::Boolean(allowed_)};
}

has::AttributePtr PvP::Unmarshal(std::string_view data) const {
  return NewPvP(recordjar::decode::Boolean(data));
}

has::AttributePtr PvP::Copy() const {
  // A plain NewPvP(true) would give the same answer but would no longer count as null.
  if (null()) return std::make_unique<PvP>(NullTag{});
  return NewPvP(allowed_);
}

void PvP::Dump(text::tree::Node& node) const {
  node.Append("{} - allowed: {}", DumpHead(this, "attr::PvP"),
              text::BoolString(allowed_));
}

std::unique_ptr<PvP> NewPvP(bool allowed) {
  return std::make_unique<PvP>(allowed);
}

has::PvP& FindPvP(const has::Thing& thing) {
  return FindKind<PvP, has::PvP>(thing);
}

}  // namespace tarnway::attr
