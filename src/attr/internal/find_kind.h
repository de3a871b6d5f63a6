// Finding an attribute by its kind tag alone, for code that must not depend
// on the concrete class of the kind (Collectable asks for Reset, the prompt
// for Health). Uses FindAttr with a per-kind probe: no allocation, the
// Thing's read lock only. Thread-safe.
#ifndef TARNWAY_ATTR_INTERNAL_FIND_KIND_H_
#define TARNWAY_ATTR_INTERNAL_FIND_KIND_H_

#include "has/attribute.h"
#include "has/thing.h"

namespace tarnway::attr::internal {

// The first attribute of the kind in the Thing, or nullptr.
has::Attribute* FindByKind(const has::Thing& thing, has::Kind kind);

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_FIND_KIND_H_
