/*
 * Matches an actor's aliases against two sets of words to decide whether a move through one exit
 * is refused. Unmarshal splits the stored word lists and passes them to NewBarrier, which folds
 * case and drops duplicates. Check then reads the sets unlocked, which relies on nothing changing
 * them after construction. Marshal and Dump turn the same sets back into text, in sorted order.
 */
#include "attr/barrier.h"

#include <map>

#include "attr/alias.h"
#include "attr/direction.h"
#include "attr/dump_line.h"
#include "attr/exits.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// "A,B,,C" (already upper case without white space) as its words.
std::vector<std::string> splitWords(std::string_view list) {
  // Empty words are dropped, and a trailing comma leaves an empty list that ends the loop. With no
  // comma left, the break must come before remove_prefix: npos + 1 wraps to 0, so the list would
  // never shrink.
  std::vector<std::string> words;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view word = list.substr(0, comma);
    if (!word.empty()) words.emplace_back(word);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return words;
}

std::string join(const std::set<std::string>& words, std::string_view sep,
                 bool quote) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += sep;
    out += quote ? text::Quote(w) : w;
  }
  return out;
}

}  // namespace

Barrier& Barrier::Null() {
  static Barrier null{NullTag{}};
  return null;
}

std::vector<std::string> Barrier::Allowed() const {
  return {allow_.begin(), allow_.end()};
}

std::vector<std::string> Barrier::Denied() const {
  return {deny_.begin(), deny_.end()};
}

has::VetoPtr Barrier::Check(const has::Thing& actor,
                            std::span<const std::string_view> commands) const {
  // Must come first, as front() on an empty span is undefined. A null result means no objection.
  if (null() || commands.empty()) return nullptr;
  std::optional<uint8_t> d = NormalizeDirection(commands.front());
  if (!d || *d != direction_) return nullptr;
  std::vector<std::string> aliases = FindAlias(actor).Aliases();
  bool denied = false;
  for (const std::string& alias : aliases) {
    // An allowed alias settles the matter even after a denied one: with ALLOW GUARD and DENY ORC,
    // an actor known as both ORC and GUARD passes. A denial therefore has to wait until the loop
    // ends.
    if (allow_.contains(alias)) return nullptr;
    denied = denied || deny_.contains(alias);
  }
  if (!denied) return nullptr;
  // A barrier of the location itself is not named.
  has::Thing* owner = Parent();
  std::string name = "something";
  if (owner != nullptr && !FindExits(*owner).Found()) {
    name = FindName(*owner).Text("something");
  }
  // For the command word "n" the veto is given "N", while the message spells out "north".
  return NewVeto(text::ToUpper(commands.front()),
                 "You cannot go " + std::string(ToName(direction_)) + ", " +
                     name + " is blocking your way.");
}

has::Field Barrier::Marshal() const {
  std::map<std::string, std::string> pairs = {
      {"allow", join(allow_, ",", false)},
      {"deny", join(deny_, ",", false)},
      {"exit", std::string(ToName(direction_))},
  };
  return {"barrier", recordjar::encode::PairList(
                         pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Barrier::Unmarshal(std::string_view data) const {
  uint8_t direction = 0;
  std::vector<std::string> allow, deny;
  // Pairs can come in any order, and an unknown key is logged without failing the load.
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (key == "EXIT") {
      direction = NormalizeDirection(value).value_or(0);
    } else if (key == "ALLOW") {
      allow = splitWords(value);
    } else if (key == "DENY") {
      deny = splitWords(value);
    } else {
      log::Warn("Barrier.unmarshal unknown attribute: {}: {}", text::Quote(key),
                text::Quote(value));
    }
  }
  return NewBarrier(direction, allow, deny);
}

has::AttributePtr Barrier::Copy() const {
  // The copy is a separate object that carries the null flag too, so its Found() stays false.
  if (null()) return std::make_unique<Barrier>(NullTag{});
  return std::make_unique<Barrier>(direction_, allow_, deny_);
}

void Barrier::Dump(text::tree::Node& node) const {
  node.Append("{} - exit: {}, allow: {} [{}], deny: {} [{}]",
              DumpHead(this, "attr::Barrier"), text::Quote(ToName(direction_)),
              allow_.size(), join(allow_, ", ", true), deny_.size(),
              join(deny_, ", ", true));
}

std::unique_ptr<Barrier> NewBarrier(uint8_t direction,
                                    const std::vector<std::string>& allow,
                                    const std::vector<std::string>& deny) {
  std::set<std::string> a, d;
  // The sets match words exactly, so "orc" and "ORC" must become one entry here. The constructor
  // does not fold case, so code calling it directly has to pass upper-case words.
  for (const std::string& w : allow) a.insert(text::ToUpper(w));
  for (const std::string& w : deny) d.insert(text::ToUpper(w));
  return std::make_unique<Barrier>(direction, std::move(a), std::move(d));
}

}  // namespace tarnway::attr
