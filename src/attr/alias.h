// Alias: the upper-case words that name a Thing in commands, and qualifiers,
// general ("RED") or bound to one alias ("RED:BALL"). Both sets are small
// sorted vectors, so lookups neither hash nor allocate; they never change
// once built, and copies of an Alias share them. The Alias also answers to
// its parent's UID, read from the parent when asked rather than kept, so a
// copy costs no words of its own. Thread-safe.
#ifndef TARNWAY_ATTR_ALIAS_H_
#define TARNWAY_ATTR_ALIAS_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_value.h"
#include "has/alias.h"

namespace tarnway::attr {

class Alias final : public Attribute<has::Alias> {
 public:
  // "#UID-" words are dropped: an Alias answers to its own parent's UID
  // only.
  Alias(std::vector<std::string> aliases, std::vector<std::string> qualifiers);
  explicit Alias(NullTag) : Attribute(NullTag{}) {}
  static Alias& Null();

  bool HasAlias(std::string_view alias) const override;
  bool HasQualifier(std::string_view qualifier) const override;
  bool HasQualifierForAlias(std::string_view alias,
                            std::string_view qualifier) const override;
  std::vector<std::string> Aliases() const override;
  std::vector<std::string> Qualifiers() const override;

  // A new Alias sharing these words.
  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  struct Words {
    std::vector<std::string> aliases;     // sorted, distinct, no "#UID-"
    std::vector<std::string> qualifiers;  // sorted, distinct
  };
  explicit Alias(internal::SharedValue<Words> words)
      : words_(std::move(words)) {}
  static Words makeWords(std::vector<std::string> aliases,
                         std::vector<std::string> qualifiers);
  // The parent's UID, or empty.
  std::string_view parentUID() const;

  const internal::SharedValue<Words> words_;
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
