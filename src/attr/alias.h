// Alias: the upper-case words that name a Thing in commands, and qualifiers,
// general ("RED") or bound to one alias ("RED:BALL"). Both sets are small
// sorted vectors, so lookups neither hash nor allocate. The set of aliases
// also holds the parent's UID, replaced on every SetParent; that is why it
// is guarded by the attribute's lock. Thread-safe.
#ifndef TARNWAY_ATTR_ALIAS_H_
#define TARNWAY_ATTR_ALIAS_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/alias.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class Alias final : public Attribute<has::Alias> {
 public:
  Alias(std::vector<std::string> aliases, std::vector<std::string> qualifiers);
  explicit Alias(NullTag) : Attribute(NullTag{}) {}
  static Alias& Null();

  bool HasAlias(std::string_view alias) const override;
  bool HasQualifier(std::string_view qualifier) const override;
  bool HasQualifierForAlias(std::string_view alias,
                            std::string_view qualifier) const override;
  std::vector<std::string> Aliases() const override;
  std::vector<std::string> Qualifiers() const override;

  // Drops every "#UID-" alias and adds the new parent's UID.
  void SetParent(has::Thing* parent) override;
  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::vector<std::string> aliases_ GUARDED_BY(mu_);  // sorted, distinct
  std::vector<std::string> qualifiers_;  // sorted, distinct; immutable
};

// An Alias from words: "+word" makes the qualifier WORD, and "+word:alias"
// also the alias ALIAS when there is exactly one colon; any other word is an
// alias. Words are upper-cased; empty words and a lone "+" are skipped.
std::unique_ptr<Alias> NewAlias(const std::vector<std::string>& words);
std::unique_ptr<Alias> NewAlias(std::initializer_list<std::string_view> words);

// The Thing's Alias, or the null Alias. Takes the Thing's read lock; does
// not allocate.
has::Alias& FindAlias(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ALIAS_H_
