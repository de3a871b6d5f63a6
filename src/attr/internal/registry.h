// The registry from record field keyword (upper case) to the prototype of an
// attribute kind. Filled once at start-up, before any connection is served,
// and only read afterwards.
#ifndef TARNWAY_ATTR_INTERNAL_REGISTRY_H_
#define TARNWAY_ATTR_INTERNAL_REGISTRY_H_

#include <initializer_list>
#include <string_view>

#include "has/attribute.h"

namespace tarnway::attr::internal {

// Registers the prototype under each keyword, upper-cased. The prototype
// must live for the rest of the process (a kind's null attribute).
void AddMarshaler(const has::Marshaler& prototype,
                  std::initializer_list<std::string_view> keywords);
// The prototype filed under the upper-case keyword, or nullptr.
const has::Marshaler* Marshalers(std::string_view keyword);

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_REGISTRY_H_
