/*
 * Holds how a creature fights and converts it to and from record text. Unmarshal starts from the
 * defaults, replaces what the record gives and only then builds the Combat, since its fields are
 * const. Values that cannot be used are logged and leave a default in place. The constructor also
 * raises a process-wide flag for aggressive creatures, which AnyAggressive reads.
 */
#include "attr/combat.h"

#include <atomic>
#include <map>
#include <string>

#include "attr/damage.h"
#include "attr/dump_line.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

void warnValue(std::string_view key, std::string_view value) {
  log::Warn("Combat.unmarshal bad value: {}: {}", text::Quote(key),
            text::Quote(value));
}

// A duration in whole seconds, `fallback` when unreadable or below `least`.
std::chrono::seconds readSeconds(std::string_view key, std::string_view value,
                                 std::chrono::seconds least,
                                 std::chrono::seconds fallback) {
  std::optional<std::chrono::nanoseconds> d =
      recordjar::decode::ReadDuration(value);
  // The cast drops fractions: 2.9 s counts as 2 s, while 900 ms becomes 0 and so falls short of a
  // least of one. An unreadable value becomes -1 to fail the same test.
  auto seconds = d ? std::chrono::duration_cast<std::chrono::seconds>(*d)
                   : std::chrono::seconds(-1);
  if (seconds < least) {
    warnValue(key, value);
    return fallback;
  }
  return seconds;
}

// Set by the first aggressive Combat and not cleared again, even when that Combat is gone. Relaxed
// order is enough because the flag guards no other data.
std::atomic<bool> any_aggressive{false};

}  // namespace

// Copy and Unmarshal come through here too, so a copied aggressive creature raises the flag. The
// null Combat uses the other constructor and leaves it alone.
Combat::Combat(has::Damage blow, std::chrono::seconds round, bool aggressive,
               std::chrono::seconds corpse)
    : blow_(blow), round_(round), aggressive_(aggressive), corpse_(corpse) {
  if (aggressive) any_aggressive.store(true, std::memory_order_relaxed);
}

bool AnyAggressive() { return any_aggressive.load(std::memory_order_relaxed); }

Combat& Combat::Null() {
  static Combat null{NullTag{}};
  return null;
}

has::Field Combat::Marshal() const {
  std::map<std::string, std::string> pairs = {
      {"damage", DamageText(blow_)},
      {"round", recordjar::encode::Duration(round_)},
      {"aggressive", recordjar::encode::Boolean(aggressive_)},
      {"corpse", recordjar::encode::Duration(corpse_)},
  };
  return {"combat", recordjar::encode::PairList(
                        pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Combat::Unmarshal(std::string_view data) const {
  has::Damage blow = kDefaultCreatureDamage;
  std::chrono::seconds round = kDefaultRound;
  std::chrono::seconds corpse = kDefaultCorpse;
  bool aggressive = false;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (key == "DAMAGE") {
      if (auto d = ReadDamage(value)) {
        blow = *d;
      } else {
        warnValue(key, value);
      }
    } else if (key == "ROUND") {
      round = readSeconds(key, value, std::chrono::seconds(1), kDefaultRound);
    } else if (key == "CORPSE") {
      corpse = readSeconds(key, value, std::chrono::seconds(1), kDefaultCorpse);
    } else if (key == "AGGRESSIVE") {
      if (auto b = recordjar::decode::ReadBoolean(value)) {
        aggressive = *b;
      } else {
        warnValue(key, value);
      }
    } else {
      // An unknown key is skipped after the warning, so the other pairs still count.
      log::Warn("Combat.unmarshal unknown attribute: {}: {}", text::Quote(key),
                text::Quote(value));
    }
  }
  return NewCombat(blow, round, aggressive, corpse);
}

has::AttributePtr Combat::Copy() const {
  // Keeps a copy of the null Combat null; NewCombat would make a default fighter whose Found() is
  // true.
  if (null()) return std::make_unique<Combat>(NullTag{});
  return NewCombat(blow_, round_, aggressive_, corpse_);
}

void Combat::Dump(text::tree::Node& node) const {
  node.Append("{} - damage: {}, round: {}s, aggressive: {}, corpse: {}s",
              DumpHead(this, "attr::Combat"), DamageText(blow_), round_.count(),
              text::BoolString(aggressive_), corpse_.count());
}

std::unique_ptr<Combat> NewCombat(has::Damage blow, std::chrono::seconds round,
                                  bool aggressive,
                                  std::chrono::seconds corpse) {
  return std::make_unique<Combat>(blow, round, aggressive, corpse);
}

has::Combat& FindCombat(const has::Thing& thing) {
  return FindKind<Combat, has::Combat>(thing);
}

}  // namespace tarnway::attr
