// Combat: a creature that fights. It strikes back at whoever hits it, a
// blow each round, and with AGGRESSIVE it attacks players who come where it
// is; once killed it leaves a corpse holding what it carried. Read-only
// after loading; thread-safe.
//
//   Combat: DAMAGE→1-3 ROUND→3s AGGRESSIVE→TRUE CORPSE→2m
#ifndef TARNWAY_ATTR_COMBAT_H_
#define TARNWAY_ATTR_COMBAT_H_

#include <chrono>
#include <memory>
#include <string_view>

#include "attr/attribute.h"
#include "has/combat.h"

namespace tarnway::attr {

// What a creature gets where its Combat says nothing.
inline constexpr has::Damage kDefaultCreatureDamage{1, 4};
inline constexpr std::chrono::seconds kDefaultRound{3};
inline constexpr std::chrono::minutes kDefaultCorpse{2};

class Combat : public Attribute<has::Combat> {
 public:
  static Combat& Null();

  explicit Combat(NullTag tag) : Attribute(tag) {}
  Combat(has::Damage blow, std::chrono::seconds round, bool aggressive,
         std::chrono::seconds corpse);

  has::Damage Blow() const override { return blow_; }
  std::chrono::nanoseconds Round() const override { return round_; }
  bool Aggressive() const override { return aggressive_; }
  std::chrono::nanoseconds Corpse() const override { return corpse_; }

  // COMBAT: pairs DAMAGE (N or LOW-HIGH), ROUND (a duration, whole seconds,
  // one at least), AGGRESSIVE (boolean), CORPSE (a duration). A value that
  // cannot be read is logged and its default used.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const has::Damage blow_ = kDefaultCreatureDamage;
  const std::chrono::seconds round_ = kDefaultRound;
  const bool aggressive_ = false;
  const std::chrono::seconds corpse_ = kDefaultCorpse;
};

std::unique_ptr<Combat> NewCombat(has::Damage blow = kDefaultCreatureDamage,
                                  std::chrono::seconds round = kDefaultRound,
                                  bool aggressive = false,
                                  std::chrono::seconds corpse = kDefaultCorpse);

// Whether an aggressive Combat was ever made (and so whether arrivals need
// looking at). Thread-safe.
bool AnyAggressive();

// The Thing's Combat or the null one. Takes the Thing's read lock.
has::Combat& FindCombat(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_COMBAT_H_
