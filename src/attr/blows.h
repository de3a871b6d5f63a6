// Blows: the texts of a creature's blows, one picked at random for each
// blow. Each is what the creature does, the target following it:
//   Blows: bites : rakes its claws across
// gives "The rat bites you." and "The rat rakes its claws across Bob.".
// Read-only after loading; thread-safe.
#ifndef TARNWAY_ATTR_BLOWS_H_
#define TARNWAY_ATTR_BLOWS_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/attribute.h"
#include "has/combat.h"

namespace tarnway::attr {

class Blows : public Attribute<has::Blows> {
 public:
  static Blows& Null();

  explicit Blows(NullTag tag) : Attribute(tag) {}
  explicit Blows(std::vector<std::string> texts) : texts_(std::move(texts)) {}

  std::string BlowText() const override;

  // BLOWS: texts separated by ":", each trimmed, empty ones dropped.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const std::vector<std::string> texts_;
};

std::unique_ptr<Blows> NewBlows(std::vector<std::string> texts);

// The Thing's Blows or the null one. Takes the Thing's read lock.
has::Blows& FindBlows(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_BLOWS_H_
