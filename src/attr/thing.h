// The Thing record and its constructor. A Thing owns its attributes and is
// shared through has::ThingPtr, made only by NewThing (directly or through
// Copy, DeepCopy and Unmarshal).
#ifndef TARNWAY_ATTR_THING_H_
#define TARNWAY_ATTR_THING_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "has/thing.h"
#include "recordjar/recordjar.h"

namespace tarnway::attr {

// A new Thing with a fresh UID holding the given attributes. Thread-safe.
has::ThingPtr NewThing();
has::ThingPtr NewThing(std::vector<has::AttributePtr> attributes);

template <typename... Attrs>
has::ThingPtr NewThingWith(Attrs&&... attributes) {
  std::vector<has::AttributePtr> list;
  (list.push_back(std::forward<Attrs>(attributes)), ...);
  return NewThing(std::move(list));
}

// Builds a Thing's attributes from one record through the keyword registry;
// record_number -1 leaves the number out of the log lines.
void Unmarshal(has::Thing& thing, int record_number,
               const recordjar::Record& record);
// Whether a record field of this name (any case) means something to
// Unmarshal or the zone loader: REF, LOCATION, ZONELINKS or an attribute's
// keyword. For the world check, which warns when free text holds such a
// line (a record separator left out). After RegisterMarshalers.
bool IsRecordField(std::string_view name);
// The Thing as a record: "ref" holds its UID, then every attribute's field.
recordjar::Record Marshal(const has::Thing& thing);

// The number of Things that have a UID and are not freed. Thread-safe.
uint64_t ThingCount();

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_THING_H_
