/*
 * Holds a Thing's names as sorted vectors, built from word lists by one parser that NewAlias, Copy
 * and Unmarshal all go through. Copy and Marshal put the "+" back on qualifiers so that this
 * parser can read them again. The aliases change with the parent, so their readers lock mu_; the
 * qualifiers are set at construction and read without it. Lookups compare exact bytes and do not
 * change case, so they expect upper-case words.
 */
#include "attr/alias.h"

#include <algorithm>

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "sync/shared_mutex.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

constexpr std::string_view kUIDPrefix = "#UID-";

void sortUnique(std::vector<std::string>& words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

// The vector must be in sortUnique's order, or the search misses words. std::less<> compares the
// string_view directly, without building a string.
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

template <typename Words>
std::unique_ptr<Alias> buildAlias(const Words& words) {
  std::vector<std::string> aliases;
  std::vector<std::string> qualifiers;
  for (std::string_view word : words) {
    if (word.empty() || word == "+") continue;
    if (word.front() != '+') {
      aliases.push_back(text::ToUpper(word));
      continue;
    }
    std::string qualifier = text::ToUpper(word.substr(1));
    const size_t colon = qualifier.find(':');
    // "+red:ball" becomes RED:BALL with its colon at 3, so BALL is also added as an alias.
    // "+a:b:c" has a second colon and stays a qualifier only.
    if (colon != std::string::npos &&
        qualifier.find(':', colon + 1) == std::string::npos) {
      aliases.push_back(qualifier.substr(colon + 1));
    }
    qualifiers.push_back(std::move(qualifier));
  }
  return std::make_unique<Alias>(std::move(aliases), std::move(qualifiers));
}

}  // namespace

Alias::Alias(std::vector<std::string> aliases,
             std::vector<std::string> qualifiers)
    : aliases_(std::move(aliases)), qualifiers_(std::move(qualifiers)) {
  // "+red:ball" and "ball" both yield BALL; one is kept.
  sortUnique(aliases_);
  sortUnique(qualifiers_);
}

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

bool Alias::HasAlias(std::string_view alias) const {
  if (null()) return false;
  sync::ReaderLock lock(mu_);
  return contains(aliases_, alias);
}

bool Alias::HasQualifier(std::string_view qualifier) const {
  if (null()) return false;
  return contains(qualifiers_, qualifier);
}

bool Alias::HasQualifierForAlias(std::string_view alias,
                                 std::string_view qualifier) const {
  if (null()) return false;
  // Compares against "QUALIFIER:ALIAS" piece by piece: no joined copy.
  for (const std::string& q : qualifiers_) {
    std::string_view v(q);
    // The length test comes first: it keeps the colon's index in range and leaves no room for
    // extra characters. RED and BALL need 3 + 1 + 4 = 8, the size of RED:BALL.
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
  sync::ReaderLock lock(mu_);
  // Copied under the lock, so a later SetParent cannot alter the caller's list.
  return aliases_;
}

std::vector<std::string> Alias::Qualifiers() const {
  if (null()) return {};
  return qualifiers_;
}

void Alias::SetParent(has::Thing* parent) {
  if (null()) return;
  {
    sync::WriterLock lock(mu_);
    // Erasing keeps the rest in order, so sorting is needed only after a UID is added. With a null
    // parent the aliases end up holding no UID.
    std::erase_if(aliases_, [](const std::string& a) {
      return std::string_view(a).starts_with(kUIDPrefix);
    });
    if (parent != nullptr && !parent->UID().empty()) {
      aliases_.push_back(parent->UID());
      sortUnique(aliases_);
    }
  }
  Attribute::SetParent(parent);
}

has::AttributePtr Alias::Copy() const {
  if (null()) return nullptr;
  // This list still includes the current parent's UID; the copy drops it at its own SetParent.
  std::vector<std::string> words = Aliases();
  for (const std::string& q : qualifiers_) words.push_back("+" + q);
  return NewAlias(words);
}

has::Field Alias::Marshal() const {
  has::Thing* parent = Parent();
  const std::string own_uid = parent ? parent->UID() : std::string();
  std::vector<std::string> entries;
  for (const std::string& q : qualifiers_) entries.push_back("+" + q);
  for (const std::string& a : Aliases()) {
    // The parent's own UID is not written, since SetParent adds it again. Other UID aliases are
    // kept.
    if (own_uid.empty() || a != own_uid) entries.push_back(a);
  }
  // No entries or one gives "alias", two or more "aliases"; qualifiers count too.
  std::string keyword = entries.size() > 1 ? "aliases" : "alias";
  return {std::move(keyword), recordjar::encode::KeywordList(entries)};
}

has::AttributePtr Alias::Unmarshal(std::string_view data) const {
  return NewAlias(recordjar::decode::KeywordList(data));
}

void Alias::Dump(text::tree::Node& node) const {
  // One snapshot serves both the count and the list, so they agree.
  std::vector<std::string> aliases = Aliases();
  node.Append("{} - aliases: {} [{}], qualifiers: {} [{}]",
              DumpHead(this, "attr::Alias"), aliases.size(),
              quotedList(aliases), qualifiers_.size(), quotedList(qualifiers_));
}

}  // namespace tarnway::attr
