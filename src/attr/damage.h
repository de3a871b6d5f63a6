// The damage range of a blow as zone files write it: "3" or "2-6". Pure;
// thread-safe.
#ifndef TARNWAY_ATTR_DAMAGE_H_
#define TARNWAY_ATTR_DAMAGE_H_

#include <optional>
#include <string>
#include <string_view>

#include "has/combat.h"

namespace tarnway::attr {

// "N" or "LOW-HIGH" with 0 <= LOW <= HIGH <= 1000000; empty for anything
// else.
std::optional<has::Damage> ReadDamage(std::string_view text);
// "N" when low equals high, else "LOW-HIGH".
std::string DamageText(const has::Damage& damage);
// A whole number from low to high from the shared generator.
int64_t RollDamage(const has::Damage& damage);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_DAMAGE_H_
