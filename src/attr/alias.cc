/*
 * Keeps the words a Thing answers to: plain aliases, and qualifiers written with a leading "+".
 * buildAlias sorts incoming words into the two kinds, and makeWords orders them and removes
 * duplicates, which the binary searches rely on. The parent's UID also counts as an alias but is
 * never stored: HasAlias and Aliases ask the parent for it each time.
 */
#include "attr/alias.h"

#include <algorithm>

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

constexpr std::string_view kUIDPrefix = "#UID-";

// Sorting must come first, since std::unique drops equal neighbours and no others.
void sortUnique(std::vector<std::string>& words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

bool contains(const std::vector<std::string>& sorted, std::string_view word) {
  return std::binary_search(sorted.begin(), sorted.end(), word, std::less<>());
}

// "Q1", "Q2" as ` "Q1", "Q2"` for dump lines.
std::string quotedList(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ", ";
    out += text::Quote(w);
  }
  return out;
}

// A template so that a vector of strings and a list of string views share one body.
template <typename Words>
std::unique_ptr<Alias> buildAlias(const Words& words) {
  std::vector<std::string> aliases;
  std::vector<std::string> qualifiers;
  for (std::string_view word : words) {
    // A lone "+" would otherwise become an empty qualifier.
    if (word.empty() || word == "+") continue;
    if (word.front() != '+') {
      aliases.push_back(text::ToUpper(word));
      continue;
    }
    std::string qualifier = text::ToUpper(word.substr(1));
    const size_t colon = qualifier.find(':');
    // Exactly one colon ties a qualifier to an alias: "+GET:SWORD" yields the qualifier
    // "GET:SWORD" and the alias "SWORD". "+RED" and "+A:B:C" yield a qualifier alone.
    if (colon != std::string::npos &&
        qualifier.find(':', colon + 1) == std::string::npos) {
      // Taken before the qualifier is moved away below.
      aliases.push_back(qualifier.substr(colon + 1));
    }
    qualifiers.push_back(std::move(qualifier));
  }
  return std::make_unique<Alias>(std::move(aliases), std::move(qualifiers));
}

}  // namespace

// The words of a new Alias: sorted, distinct, and without UIDs.
Alias::Words Alias::makeWords(std::vector<std::string> aliases,
                              std::vector<std::string> qualifiers) {
  // A stored UID would be carried along by Copy and make the new Thing answer to the old one's
  // UID.
  std::erase_if(aliases, [](const std::string& a) {
    return std::string_view(a).starts_with(kUIDPrefix);
  });
  sortUnique(aliases);
  sortUnique(qualifiers);
  aliases.shrink_to_fit();
  qualifiers.shrink_to_fit();
  return {std::move(aliases), std::move(qualifiers)};
}

Alias::Alias(std::vector<std::string> aliases,
             std::vector<std::string> qualifiers)
    : words_(makeWords(std::move(aliases), std::move(qualifiers))) {}

Alias& Alias::Null() {
  static Alias* null = new Alias(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Alias> NewAlias(const std::vector<std::string>& words) {
  return buildAlias(words);
}

std::unique_ptr<Alias> NewAlias(std::initializer_list<std::string_view> words) {
  return buildAlias(words);
}

has::Alias& FindAlias(const has::Thing& thing) {
  return FindKind<Alias, has::Alias>(thing);
}

std::string_view Alias::parentUID() const {
  // The UID of a Thing is set once it is made (and only cleared while
  // loading), so it may be read without the Thing's lock.
  has::Thing* parent = Parent();
  return parent != nullptr ? std::string_view(parent->UID())
                           : std::string_view();
}

bool Alias::HasAlias(std::string_view alias) const {
  if (null()) return false;
  // UIDs are compared with the parent's and nothing else. Without a parent that is empty, so the
  // answer is false.
  if (alias.starts_with(kUIDPrefix)) return alias == parentUID();
  // Compared exactly, while NewAlias stores upper case: a word in lower case does not match.
  return contains(words_->aliases, alias);
}

bool Alias::HasQualifier(std::string_view qualifier) const {
  if (null()) return false;
  return contains(words_->qualifiers, qualifier);
}

bool Alias::HasQualifierForAlias(std::string_view alias,
                                 std::string_view qualifier) const {
  if (null()) return false;
  // Compares against "QUALIFIER:ALIAS" piece by piece: no joined copy.
  for (const std::string& q : words_->qualifiers) {
    std::string_view v(q);
    // The length test goes first: it keeps the index of the colon in range and stops the two parts
    // from overlapping. "GET" and "SWORD" need 3 + 1 + 5 = 9 characters.
    if (v.size() == qualifier.size() + 1 + alias.size() &&
        v.starts_with(qualifier) && v[qualifier.size()] == ':' &&
        v.ends_with(alias)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> Alias::Aliases() const {
  if (null()) return {};
  const std::vector<std::string>& words = words_->aliases;
  const std::string_view uid = parentUID();
  if (uid.empty()) return words;
  // In sorted place, as the words are.
  std::vector<std::string> out;
  out.reserve(words.size() + 1);
  // '#' sorts before letters, so "#UID-7" goes ahead of "BLADE" and "SWORD".
  auto at = std::lower_bound(words.begin(), words.end(), uid, std::less<>());
  out.insert(out.end(), words.begin(), at);
  out.emplace_back(uid);
  out.insert(out.end(), at, words.end());
  return out;
}

std::vector<std::string> Alias::Qualifiers() const {
  if (null()) return {};
  return words_->qualifiers;
}

has::AttributePtr Alias::Copy() const {
  if (null()) return nullptr;
  // Passes the words on as they are, already sorted and free of UIDs, so makeWords need not run
  // again.
  return std::unique_ptr<Alias>(new Alias(words_));
}

has::Field Alias::Marshal() const {
  has::Thing* parent = Parent();
  const std::string own_uid = parent ? parent->UID() : std::string();
  std::vector<std::string> entries;
  // The "+" goes back on so that Unmarshal files the word as a qualifier again. An alias drawn
  // from "GET:SWORD" is written as well; reading both back gives "SWORD" twice, and sortUnique
  // removes one.
  for (const std::string& q : words_->qualifiers) entries.push_back("+" + q);
  for (const std::string& a : Aliases()) {
    // Aliases() includes the parent's UID, which is left out here because it is not one of the
    // stored words.
    if (own_uid.empty() || a != own_uid) entries.push_back(a);
  }
  std::string keyword = entries.size() > 1 ? "aliases" : "alias";
  return {std::move(keyword), recordjar::encode::KeywordList(entries)};
}

has::AttributePtr Alias::Unmarshal(std::string_view data) const {
  return NewAlias(recordjar::decode::KeywordList(data));
}

void Alias::Dump(text::tree::Node& node) const {
  // The count and list include the parent's UID when it has one.
  std::vector<std::string> aliases = Aliases();
  node.Append("{} - aliases: {} [{}], qualifiers: {} [{}]",
              DumpHead(this, "attr::Alias"), aliases.size(),
              quotedList(aliases), words_->qualifiers.size(),
              quotedList(words_->qualifiers));
}

}  // namespace tarnway::attr
