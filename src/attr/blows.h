// Blows: the texts of a creature's blows, one picked at random for each
// blow. Each is what the creature does, the target following it:
//   Blows: bites : rakes its claws across
// gives "The rat bites you." and "The rat rakes its claws across Bob.".
// Read-only after loading; thread-safe.
#ifndef TARNWAY_ATTR_BLOWS_H_
#define TARNWAY_ATTR_BLOWS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/text_list.h"
#include "has/combat.h"

namespace tarnway::attr {

class Blows : public TextList<Blows, has::Blows> {
 public:
  static constexpr std::string_view kField = "blows";
  static constexpr std::string_view kType = "attr::Blows";
  static constexpr std::string_view kWord = "blows";

  static Blows& Null();

  using TextList::TextList;

  std::string BlowText() const override { return pick(); }
};

std::unique_ptr<Blows> NewBlows(std::vector<std::string> texts);

// The Thing's Blows or the null one. Takes the Thing's read lock.
has::Blows& FindBlows(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_BLOWS_H_
