// Barrier: guards one exit, letting an actor through or not by its aliases:
// an ALLOW alias always passes, otherwise a DENY alias is refused, and an
// actor named in neither set passes. Read-only after loading; no locks.
#ifndef TARNWAY_ATTR_BARRIER_H_
#define TARNWAY_ATTR_BARRIER_H_

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/barrier.h"

namespace tarnway::attr {

class Barrier : public Attribute<has::Barrier> {
 public:
  static Barrier& Null();

  explicit Barrier(NullTag tag) : Attribute(tag) {}
  Barrier(uint8_t direction, std::set<std::string> allow,
          std::set<std::string> deny)
      : direction_(direction),
        allow_(std::move(allow)),
        deny_(std::move(deny)) {}

  uint8_t Direction() const override { return direction_; }
  std::vector<std::string> Allowed() const override;
  std::vector<std::string> Denied() const override;
  using has::Vetoes::Check;  // the one- and many-word forms
  // Refuses the move through the guarded exit (the first command word) of
  // an actor with a DENY alias and no ALLOW alias.
  has::VetoPtr Check(const has::Thing& actor,
                     std::span<const std::string_view> commands) const override;

  // BARRIER: pairs EXIT (direction word), ALLOW and DENY (alias words
  // joined by ",").
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  uint8_t direction_ = 0;
  std::set<std::string> allow_;
  std::set<std::string> deny_;
};

// Every alias word is upper-cased.
std::unique_ptr<Barrier> NewBarrier(uint8_t direction,
                                    const std::vector<std::string>& allow,
                                    const std::vector<std::string>& deny);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_BARRIER_H_
