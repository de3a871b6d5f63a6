#include "cmd/player_file.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/location_locks.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "cmd/places.h"
#include "cmd/player_links.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

// The field of the record whose name is `upper` in any case, or nullptr:
// records SAVE builds have lower-case names, records read from a file
// upper-case ones.
const std::string* field(const recordjar::Record& record,
                         std::string_view upper) {
  for (const auto& [name, data] : record) {
    if (text::ToUpper(name) == upper) return &data;
  }
  return nullptr;
}
std::string* field(recordjar::Record& record, std::string_view upper) {
  return const_cast<std::string*>(field(std::as_const(record), upper));
}

// The reference without a leading "!", and whether it had one.
std::string_view unbang(std::string_view ref, bool& disabled) {
  disabled = ref.starts_with('!');
  return disabled ? ref.substr(1) : ref;
}

// The records of the collectable Things in the Thing's inventory, each
// followed by those of its own collectable contents. What is not
// collectable is left out with everything inside it.
void addCollectables(recordjar::Jar& jar, const has::Thing& thing) {
  has::Inventory& inventory = attr::FindInventory(thing);
  if (!inventory.Found()) return;
  for (const has::ThingList& list :
       {inventory.Contents(), inventory.Disabled()}) {
    for (const has::ThingPtr& t : list) {
      if (!t->Collectable()) continue;
      jar.push_back(attr::Marshal(*t));
      addCollectables(jar, *t);
    }
  }
}

// The Thing named `ref` in the table, or null.
has::ThingPtr lookUp(const std::map<std::string, has::ThingPtr>& table,
                     std::string_view ref) {
  auto it = table.find(std::string(ref));
  return it == table.end() ? nullptr : it->second;
}

// Puts the Things each record's INVENTORY names into its Thing. A Thing
// goes into one inventory at most and the character into none, so what
// hangs below the character is a tree whatever the file says.
void linkInventories(std::span<const recordjar::Record> records,
                     const std::vector<has::ThingPtr>& made,
                     const std::map<std::string, has::ThingPtr>& table) {
  std::set<const has::Thing*> placed{made.front().get()};
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string* list = field(records[i], "INVENTORY");
    has::Inventory& inventory = attr::FindInventory(*made[i]);
    if (list == nullptr || !inventory.Found()) continue;
    attr::LocationLocks lock(inventory);
    // An inventory puts what it is given first, so the list is given from
    // its end: the Things keep the file's order, and the next save writes
    // the same list.
    const std::vector<std::string> entries =
        recordjar::decode::KeywordList(*list);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      bool disabled = false;
      has::ThingPtr t = lookUp(table, unbang(*entry, disabled));
      if (!t || t == made[i] || !placed.insert(t.get()).second) continue;
      inventory.Add(t);
      if (!disabled) inventory.Enable(*t);
    }
  }
}

// How deep a character's things may nest: deeper chains would be copied
// and freed one call per level, so a long one in a file would overflow
// the stack.
constexpr int kMaxNesting = 100;

// Takes everything out of the Thing's inventory.
void emptyInventory(has::Thing& thing) {
  has::Inventory& inventory = attr::FindInventory(thing);
  if (!inventory.Found()) return;
  for (const has::ThingPtr& t : inventory.Everything()) inventory.Disable(*t);
  for (const has::ThingPtr& t : inventory.Disabled()) inventory.Remove(*t);
}

// Leaves out what lies more than `depth` containers below the Thing (a
// tree, as linkInventories makes it).
void cutBelow(has::Thing& top, int depth) {
  std::vector<has::Thing*> level{&top};
  for (int d = 0; d < depth && !level.empty(); ++d) {
    std::vector<has::Thing*> next;
    for (has::Thing* t : level) {
      has::Inventory& inventory = attr::FindInventory(*t);
      if (!inventory.Found()) continue;
      for (const has::ThingList& list :
           {inventory.Everything(), inventory.Disabled()}) {
        for (const has::ThingPtr& inside : list) next.push_back(inside.get());
      }
    }
    level = std::move(next);
  }
  bool cut = false;
  for (has::Thing* t : level) {
    has::Inventory& inventory = attr::FindInventory(*t);
    cut = cut || (inventory.Found() && !(inventory.Everything().empty() &&
                                         inventory.Disabled().empty()));
    emptyInventory(*t);
  }
  if (cut) {
    log::Printf("Things nested more than {} deep left out of {}", depth,
                attr::FindName(top).Text("the character"));
  }
}

// The defaults a character from an older or hand-made file may lack.
void completeCharacter(has::Thing& character) {
  has::Alias& alias = attr::FindAlias(character);
  if (!alias.HasAlias("PLAYER")) {
    std::vector<std::string> aliases = alias.Aliases();
    aliases.push_back("PLAYER");
    std::vector<std::string> qualifiers = alias.Qualifiers();
    if (alias.Found()) character.Remove(&alias);
    character.Add(std::make_unique<attr::Alias>(std::move(aliases),
                                                std::move(qualifiers)));
  }
  if (!attr::FindHealth(character).Found()) {
    character.Add(attr::NewPlayerHealth());
  }
  if (!attr::FindBody(character).Found()) {
    character.Add(attr::NewDefaultBody());
  }
}

// Writes where the player is into its record, when that is a place of a
// zone it can come back to, and remembers it for entering again.
void addPlace(recordjar::Record& record, const has::Thing& player) {
  has::InventoryPtr where = attr::FindLocate(player).Where();
  has::Thing* location = where ? where->Parent() : nullptr;
  if (location == nullptr || IsTheVoid(*location)) return;
  // A character saved as it dies starts afresh, not beside its killer.
  if (attr::FindHealth(player).Found() &&
      attr::FindHealth(player).State().first == 0)
    return;
  Place place = PlaceOf(*location);
  if (!place.Found()) return;
  record[std::string(kPlayerLocation)] = place.zone_ref + ":" + place.ref;
  SavedPlaces().Set(player, location->shared_from_this());
}

// The location a character's record names, if it is loaded.
has::ThingPtr savedPlace(const recordjar::Record& record) {
  const std::string* data = field(record, text::ToUpper(kPlayerLocation));
  if (data == nullptr) return nullptr;
  std::string place = recordjar::decode::Keyword(*data);
  size_t colon = place.find(':');
  if (colon == std::string::npos) return nullptr;
  return LocationAt(std::string_view(place).substr(0, colon),
                    std::string_view(place).substr(colon + 1));
}

}  // namespace

std::filesystem::path PlayerFilePath(std::string_view stem,
                                     std::string_view extension) {
  std::string name(stem);
  name.append(extension);
  return std::filesystem::path(config::Server.DataDir) / "players" / name;
}

recordjar::Jar PlayerJar(const has::Thing& player) {
  recordjar::Jar jar;
  jar.push_back(attr::MarshalAccount(attr::FindPlayer(player).Account()));
  jar.push_back(attr::Marshal(player));
  addPlace(jar.back(), player);
  addCollectables(jar, player);
  FixInventory(jar);
  return jar;
}

void FixInventory(recordjar::Jar& jar) {
  std::set<std::string, std::less<>> refs;
  for (const recordjar::Record& record : jar) {
    if (const std::string* ref = field(record, "REF")) {
      refs.insert(recordjar::decode::Keyword(*ref));
    }
  }
  // What is held, worn or wielded but not collectable has no record either;
  // naming it would make the next login drop the name, and the file would
  // change at every save.
  for (recordjar::Record& record : jar) {
    for (const char* name : {"INVENTORY", "HOLDING", "WEARING", "WIELDING"}) {
      std::string* list = field(record, name);
      if (list == nullptr) continue;
      std::vector<std::string> kept;
      for (std::string& entry : recordjar::decode::KeywordList(*list)) {
        bool disabled = false;
        if (refs.contains(unbang(entry, disabled)))
          kept.push_back(std::move(entry));
      }
      *list = recordjar::encode::KeywordList(kept);
    }
  }
}

has::ThingPtr AssemblePlayer(std::span<const recordjar::Record> records,
                             int first_record) {
  if (records.empty()) return nullptr;
  std::map<std::string, has::ThingPtr> table;
  std::vector<has::ThingPtr> made;
  made.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string* ref = field(records[i], "REF");
    has::ThingPtr t = attr::NewThing();
    // The file's references only link its records; the character gets
    // fresh UIDs from the copy below.
    t->NotUnique();
    attr::Unmarshal(*t, first_record + static_cast<int>(i), records[i]);
    table[ref ? recordjar::decode::Keyword(*ref) : std::string()] = t;
    made.push_back(std::move(t));
  }
  linkInventories(records, made, table);
  cutBelow(*made.front(), kMaxNesting);

  has::ThingPtr character = made.front()->DeepCopy();
  character->SetOrigins();
  character->LoadHooks();
  // Taken apart first, so that freeing never goes down a long chain of
  // containers left out of the character.
  for (const has::ThingPtr& t : made) emptyInventory(*t);
  for (const has::ThingPtr& t : made) t->Free();
  completeCharacter(*character);
  if (has::ThingPtr place = savedPlace(records.front()))
    SavedPlaces().Set(*character, place);
  return character;
}

}  // namespace tarnway::cmd
