/*
 * Converts a weapon's damage between its record field and a fixed Damage value. Unmarshal builds a
 * new Weapon from the text, while Marshal and Dump both write the blow through DamageText. The
 * blow is const, so a different one needs a new Weapon.
 */
#include "attr/weapon.h"

#include <map>
#include <string>

#include "attr/damage.h"
#include "attr/dump_line.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Weapon& Weapon::Null() {
  static Weapon null{NullTag{}};
  return null;
}

has::Field Weapon::Marshal() const {
  std::map<std::string, std::string> pairs = {{"damage", DamageText(blow_)}};
  return {"weapon", recordjar::encode::PairList(
                        pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Weapon::Unmarshal(std::string_view data) const {
  // Starting from bare hands means a field with no DAMAGE pair, or an unreadable one, still gives
  // a usable weapon. Bad pairs are logged and passed over, so loading goes on.
  has::Damage blow = kBareHands;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (key != "DAMAGE") {
      log::Warn("Weapon.unmarshal unknown attribute: {}: {}", text::Quote(key),
                text::Quote(value));
    } else if (auto d = ReadDamage(value)) {
      blow = *d;
    } else {
      log::Warn("Weapon.unmarshal bad value: {}: {}", text::Quote(key),
                text::Quote(value));
    }
  }
  return NewWeapon(blow);
}

has::AttributePtr Weapon::Copy() const {
  // Keeps the null state; NewWeapon would turn the copy into a real weapon with a bare-hands blow.
  if (null()) return std::make_unique<Weapon>(NullTag{});
  return NewWeapon(blow_);
}

void Weapon::Dump(text::tree::Node& node) const {
  node.Append("{} - damage: {}", DumpHead(this, "attr::Weapon"),
              DamageText(blow_));
}

std::unique_ptr<Weapon> NewWeapon(has::Damage blow) {
  return std::make_unique<Weapon>(blow);
}

has::Weapon& FindWeapon(const has::Thing& thing) {
  return FindKind<Weapon, has::Weapon>(thing);
}

}  // namespace tarnway::attr
