// The interface of Alias: the upper-case words that identify a Thing in
// commands, and qualifiers, general ("RED") or bound to one alias
// ("RED:BALL"). Every Alias also answers to its Thing's UID. Thread-safe.
#ifndef TARNWAY_HAS_ALIAS_H_
#define TARNWAY_HAS_ALIAS_H_

#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace tarnway::has {

class Alias : public Attribute {
 public:
  Alias() : Attribute(Kind::kAlias) {}

  // Exact, case-sensitive membership (callers pass upper case); false for
  // the null Alias.
  virtual bool HasAlias(std::string_view alias) const = 0;
  virtual bool HasQualifier(std::string_view qualifier) const = 0;
  // True when qualifier + ":" + alias is a (bound) qualifier.
  virtual bool HasQualifierForAlias(std::string_view alias,
                                    std::string_view qualifier) const = 0;
  // The sets as lists, in no particular order; empty for the null Alias.
  virtual std::vector<std::string> Aliases() const = 0;
  virtual std::vector<std::string> Qualifiers() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ALIAS_H_
